#include "pages/ai_project_task/ai_project_task_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/workflow_chat/typing_indicator.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_project_task/ai_project_task_controller.h"
#include "pages/ai_project_task/ai_project_task_role_picker.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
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
    return [owner](const WorkflowRecord&, bool loading) -> QWidget* {
        if (!owner)
            return nullptr;
        if (loading)
            return new TypingIndicator;
        return chipWrap(owner->chat()->suggestedQuestions, [owner](const QString& question) {
            if (!owner)
                return;
            owner->chat()->input.set(question);
            owner->sendMsg();
        });
    };
}

} // namespace

AiProjectTaskPage::AiProjectTaskPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiProjectTaskController>())
    , m_list(
          new WorkflowMessageList(m_controller->chat(), m_controller, groupTaskRowStyle(), groupTaskTail(m_controller)))
{
    const ThemeData& theme = currentTheme();
    setObjectName(QStringLiteral("aiProjectTaskPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#aiProjectTaskPage { background: %1; }").arg(theme.colorScheme.background.name()));
    WorkflowChat* chat = m_controller->chat();

    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("aiProjectTaskBack"));
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), theme.colorScheme.onSurface, 18));
    connect(back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    auto* bar = new ZuvCustomAppBar({.title = QStringLiteral("群任务"),
        .barColor = theme.cardColor,
        .radius = 60,
        .leading = back,
        .trailing = assistantAvatar(groupTaskRowStyle())});

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("aiProjectTaskCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#aiProjectTaskCard { background: %1; border-top-left-radius: 25px; "
                                       "border-top-right-radius: 25px; }")
                            .arg(theme.cardColor.name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 8, 0, 0);
    cardColumn->addWidget(m_list, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(16);
    column->addWidget(bar);
    column->addWidget(card, 1);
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
