/*
 * Builds the shared parts of the assistant pages and hands them back for the page to arrange. The
 * frame and the card are plain styled widgets, while the tail is a function that runs later and
 * reads the chat's state at that time.
 */
#include "components/workflow_chat/assistant_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/page_back_button.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/workflow_chat/typing_indicator.h"
#include "components/workflow_chat/workflow_chat.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The style sheet selects the page by the object name it has now, so the name must be set before
// the call and kept afterwards, or the background is lost.
QVBoxLayout* assistantPageColumn(QWidget* page, const QString& title, const ChatRowStyle& rows, const QString& backName)
{
    const ThemeData& theme = currentTheme();
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(page->objectName(), theme.colorScheme.background.name()));
    auto* bar = new ZuvCustomAppBar({.title = title,
        .barColor = theme.cardColor,
        .radius = 60,
        .leading = pageBackButton(theme.colorScheme.onSurface, backName),
        .trailing = assistantAvatar(rows)});
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 8, 12, 0);
    column->addWidget(bar);
    return column;
}

// Returned without a parent, for the caller to place. The list takes the height that `above`
// leaves.
QWidget* conversationCard(const QString& objectName, QWidget* list, QWidget* above)
{
    auto* card = new QWidget;
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border-top-left-radius: 25px; "
                                       "border-top-right-radius: 25px; }")
                            .arg(objectName, currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 8, 0, 0);
    if (above)
        column->addWidget(above);
    column->addWidget(list, 1);
    return card;
}

WorkflowMessageList::TailBuilder suggestedQuestionsTail(WorkflowChat* chat, std::function<void()> send)
{
    // The tail may outlive the chat; it then builds nothing and a tap does nothing.
    QPointer<WorkflowChat> source(chat);
    return [source, send = std::move(send)](const WorkflowRecord&, bool loading) -> QWidget* {
        if (!source)
            return nullptr;
        if (loading)
            return new TypingIndicator;
        // Loading is tested again at the tap, since an answer may have begun after the chips were
        // built.
        return chipWrap(source->suggestedQuestions, [source, send](const QString& question) {
            if (!source || source->isLoading())
                return;
            // Set before either way of sending, as neither is handed the question.
            source->input.set(question);
            if (send)
                send();
            else
                source->sendMsg();
        });
    };
}
