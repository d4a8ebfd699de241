#include "pages/create_task/create_task_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/workflow_chat/typing_indicator.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/create_task/create_task_logic.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

WorkflowMessageList::TailBuilder createTaskTail(Create_taskLogic* logic)
{
    QPointer<Create_taskLogic> owner(logic);
    return [owner](const WorkflowRecord&, bool loading) -> QWidget* {
        if (!owner)
            return nullptr;
        if (loading)
            return new TypingIndicator;
        return chipWrap(owner->chat()->suggestedQuestions, [owner](const QString& question) {
            if (!owner || owner->chat()->isLoading())
                return;
            owner->chat()->input.set(question);
            owner->chat()->sendMsg();
        });
    };
}

} // namespace

CreateTaskPage::CreateTaskPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<Create_taskLogic>())
{
    if (!m_logic)
        m_logic = Registry::instance().put(std::make_unique<Create_taskLogic>());
    setObjectName(QStringLiteral("createTaskPage"));
    setAttribute(Qt::WA_StyledBackground);
    const ThemeData& theme = currentTheme();
    setStyleSheet(QStringLiteral("#createTaskPage { background: %1; }").arg(theme.colorScheme.background.name()));

    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("createTaskBack"));
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), theme.colorScheme.onSurface, 18));
    connect(back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    const ChatRowStyle rows;
    auto* bar = new ZuvCustomAppBar({.title = QStringLiteral("项目创建"),
        .barColor = theme.cardColor,
        .radius = 60,
        .leading = back,
        .trailing = assistantAvatar(rows)});

    WorkflowChat* chat = m_logic->chat();
    m_list = new WorkflowMessageList(chat, m_logic, rows, createTaskTail(m_logic));
    m_input = new WorkflowInputRow(
        chat->input, [chat] { return chat->isLoading(); }, [chat] { chat->sendMsg(); }, m_logic);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(bar);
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
