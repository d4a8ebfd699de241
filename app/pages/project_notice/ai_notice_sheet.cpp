/*
 * Builds the scrollable list of an AI sheet and turns a click on a row into an assistant chat. The
 * constructor makes one button per conversation, and each click handler keeps its own copies of
 * the item and the project id. A click first takes the sheet off the router, then starts a
 * coroutine that nobody awaits and that opens the chat over the page current at that moment.
 */
#include "pages/project_notice/ai_notice_sheet.h"

#include "common/theme/dark_theme_provider.h"
#include "components/ai_chat/ai_chat_view.h"
#include "components/common/elided_label.h"
#include "components/common/sheet_frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QVariantMap assistantChatArgs(const ConversationInfo& item, const QString& projectId)
{
    // The item is a made row, not an IM conversation: draftText holds its kind, such as
    // "task_history", and conversationID the id of the task or reminder.
    return {{QStringLiteral("type"), item.draftText.value_or(QString())}, {QStringLiteral("id"), item.conversationID},
        {QStringLiteral("project_id"), projectId}};
}

// The assistant chat panel about the item; a failed opening shows nothing more than the client did.
QCoro::Task<void> openAiAssistantChat(QVariantMap args)
{
    // The click handler drops the returned task, so an exception that left this coroutine would
    // reach no one; it ends in the debug log instead.
    try {
        co_await AiChatComponent::show(Router::instance().currentPage(), std::move(args));
    } catch (const std::exception& e) {
        logger::debug(QStringLiteral("AI assistant item not opened: ") + log_mask::text(e.what()));
    }
}

} // namespace

AiNoticeSheet::AiNoticeSheet(const QList<ConversationInfo>& items, const QString& projectId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aiNoticeSheet"));
    QVBoxLayout* column = sheetFrame(this, currentTheme().cardColor);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 8, 0, 0);
    for (const ConversationInfo& item : items) {
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("aiNoticeItem"));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(44);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; } QPushButton:hover { background: "
                                          "rgba(0,0,0,0.05); }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 4, 0);
        auto* icon = new PlainLabel(QStringLiteral("✉"));
        auto* title = new ElidedLabel(item.showName.value_or(QString()));
        for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title)}) {
            // The labels lie on top of the button and would take the mouse from it; transparent to
            // it, they let the click and the hover style work over the whole row.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(part);
        }
        line->setStretch(1, 1);
        // Captured by value: item is a reference into the caller's list, which need not live until
        // the click.
        connect(row, &QPushButton::clicked, this, [item, projectId] {
            Router::instance().back();
            openAiAssistantChat(assistantChatArgs(item, projectId));
        });
        rows->addWidget(row);
        m_items << row;
    }
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}
