/*
 * Keeps the preview's data at the code drawn or tapped last, doing nothing once the preview is
 * gone.
 */
#include "components/chat/panel_code_cards.h"

#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "utils/event_bus.h"

#include <spdlog/spdlog.h>

PanelCodeCards::PanelCodeCards(ChatEngine* engine, PreviewController* preview)
    : m_engine(engine)
    , m_preview(preview)
{
}

void PanelCodeCards::codeCardBuilt(const Json& code, int index)
{
    if (!m_engine || !m_preview)
        return;
    m_preview->sandboxData = code;
    // With six messages only index 5 fires, and only during a reply, so drawing older cards opens
    // nothing.
    if (m_engine->isAnswering() && index == m_engine->messages().size() - 1)
        eventBus().fire(BusModel{QStringLiteral("open_sandbox"), std::nullopt});
}

void PanelCodeCards::codeCardTapped(const Json& code)
{
    if (!m_preview)
        return;
    spdlog::debug("代码卡片：{}", code.dump());
    // Set before the pane is shown, so it opens on the tapped code.
    m_preview->sandboxData = code;
    m_preview->showSandboxChange(true, PreviewController::kPreviewTab);
}
