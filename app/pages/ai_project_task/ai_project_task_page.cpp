#include "pages/ai_project_task/ai_project_task_page.h"

#include "components/workflow_chat/assistant_page.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "pages/ai_project_task/ai_project_task_controller.h"
#include "pages/ai_project_task/ai_project_task_role_picker.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

ChatRowStyle groupTaskRowStyle()
{
    ChatRowStyle style;
    style.answer.textPx = 14;
    style.answer.maxWidth = 320;
    return style;
}

WorkflowMessageList::TailBuilder groupTaskTail(AiProjectTaskController* controller)
{
    QPointer<AiProjectTaskController> owner(controller);
    return suggestedQuestionsTail(controller->chat(), [owner] {
        if (owner)
            owner->sendMsg();
    });
}

} // namespace

AiProjectTaskPage::AiProjectTaskPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiProjectTaskController>())
    , m_list(
          new WorkflowMessageList(m_controller->chat(), m_controller, groupTaskRowStyle(), groupTaskTail(m_controller)))
{
    setObjectName(QStringLiteral("aiProjectTaskPage"));
    WorkflowChat* chat = m_controller->chat();
    QVBoxLayout* column
        = assistantPageColumn(this, QStringLiteral("群任务"), groupTaskRowStyle(), QStringLiteral("aiProjectTaskBack"));
    column->setSpacing(16);
    column->addWidget(conversationCard(QStringLiteral("aiProjectTaskCard"), m_list), 1);
    if (m_controller->isLook())
        return;
    m_input = new WorkflowInputRow(
        chat->input, [chat] { return chat->isLoading(); }, [this] { m_controller->sendMsg(); }, m_controller);
    column->addWidget(m_input);
    connect(chat, &WorkflowChat::focusReleased, m_input->field(), [this] { m_input->field()->clearFocus(); });
    // Only a field holding exactly "@" opens the picker; the "@" stays until a role is chosen.
    connect(m_input->field(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != QLatin1String("@"))
            return;
        m_input->field()->clearFocus();
        AiProjectTaskRolePicker::show(m_controller);
    });
}
