/*
 * Shows the registered text-optimisation panel through its opener, or a placeholder bottom sheet
 * when no slot is found or its opener is empty. The lookup runs on each call, so a slot registered
 * later is used from the next open on, and the caller waits only for a real panel.
 */
#include "pages/ai_chat/ai_chat_panel_slot.h"

#include "components/common/sheet_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* aiChatPanelPlaceholder()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("aiChatPanelPlaceholder"));
    sheet->setMinimumHeight(240);
    QVBoxLayout* column = sheetFrame(sheet, Qt::white, QStringLiteral("AI 文本优化"));
    auto* note = new PlainLabel(QStringLiteral("文本优化面板暂未开放"), sheet);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #8E9AB0;"));
    // The stretch of 1 gives the note the remaining height, so its centred text sits mid-sheet.
    column->addWidget(note, 1);
    return sheet;
}

} // namespace

AiChatPanelSlot::AiChatPanelSlot(Opener opener, QObject* parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
}

QCoro::Task<void> AiChatPanelSlot::open(Json args)
{
    if (auto* slot = Registry::instance().find<AiChatPanelSlot>(); slot && slot->m_opener) {
        co_await slot->m_opener(std::move(args));
        co_return;
    }
    // The placeholder sheet closes by itself (barrier, back); nothing waits for it.
    Router::instance().bottomSheet(aiChatPanelPlaceholder,
        {.name = QStringLiteral("ai_chat_panel"), .barrierColor = Qt::transparent, .maxHeightRatio = 0.8});
}
