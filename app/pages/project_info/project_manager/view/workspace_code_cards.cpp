#include "pages/project_info/project_manager/view/workspace_code_cards.h"

#include "framework/registry.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "utils/event_bus.h"

WorkspaceCodeCards& WorkspaceCodeCards::instance()
{
    static WorkspaceCodeCards cards;
    return cards;
}

void WorkspaceCodeCards::codeCardBuilt(const nlohmann::ordered_json& code, int index)
{
    auto* controller = Registry::instance().find<ProjectManagerController>();
    if (!controller)
        return;
    controller->preview().sandboxData = code;
    const ChatEngine& engine = controller->engine();
    if (engine.isAnswering() && index == engine.messages().size() - 1)
        eventBus().fire(BusModel{QStringLiteral("open_sandbox"), std::nullopt});
}

void WorkspaceCodeCards::codeCardTapped(const nlohmann::ordered_json& code)
{
    auto* controller = Registry::instance().find<ProjectManagerController>();
    if (!controller)
        return;
    controller->preview().sandboxData = code;
    controller->preview().showSandboxChange(true, PreviewController::kCodeTab);
}
