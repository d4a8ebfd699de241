#include "pages/create_task/create_task_page.h"

#include "components/workflow_chat/assistant_page.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "pages/create_task/create_task_logic.h"

#include <QLineEdit>
#include <QVBoxLayout>

CreateTaskPage::CreateTaskPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<Create_taskLogic>())
{
    if (!m_logic)
        m_logic = Registry::instance().put(std::make_unique<Create_taskLogic>());
    setObjectName(QStringLiteral("createTaskPage"));
    const ChatRowStyle rows;
    QVBoxLayout* column = assistantPageColumn(this, QStringLiteral("项目创建"), rows, QStringLiteral("createTaskBack"));
    column->setContentsMargins(12, 8, 12, 8);

    WorkflowChat* chat = m_logic->chat();
    m_list = new WorkflowMessageList(chat, m_logic, rows, suggestedQuestionsTail(chat));
    m_input = new WorkflowInputRow(
        chat->input, [chat] { return chat->isLoading(); }, [chat] { chat->sendMsg(); }, m_logic);
    column->addWidget(m_list, 1);
    column->addWidget(m_input);

    QLineEdit* field = m_input->field();
    connect(field, &QLineEdit::selectionChanged, this, [this, field] {
        m_logic->selectionStart = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        m_logic->selectionEnd = field->hasSelectedText() ? field->selectionEnd() : field->cursorPosition();
    });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this, field](int, int position) {
        if (!field->hasSelectedText())
            m_logic->selectionStart = m_logic->selectionEnd = position;
    });
    connect(chat, &WorkflowChat::focusReleased, field, &QWidget::clearFocus);
    m_logic->watch(this, [this] {
        syncCaret();
        // The suggested questions appear under an answer once it has ended: bring them in sight.
        const bool loading = m_logic->chat()->isLoading();
        if (m_wasLoading && !loading)
            m_logic->chat()->scrollToBottom();
        m_wasLoading = loading;
    });
}

void CreateTaskPage::syncCaret()
{
    QLineEdit* field = m_input->field();
    if (m_logic->selectionStart >= 0 && m_logic->selectionStart == m_logic->selectionEnd
        && field->cursorPosition() != m_logic->selectionStart)
        field->setCursorPosition(m_logic->selectionStart);
}
