/*
 * Keeps one controller for the material panels, switches the section they show and files a library
 * record under a knowledge layer. Picking the library section asks the server for its records
 * again after the redraw. A successful filing refreshes the session list's used materials, when
 * that controller is registered, and passes the new record on over the event bus.
 */
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "global.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/project_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

ProjectKgMdController* ProjectKgMdController::shared()
{
    Registry& registry = Registry::instance();
    if (auto* controller = registry.find<ProjectKgMdController>())
        return controller;
    return registry.put(std::make_unique<ProjectKgMdController>(), {.permanent = true});
}

ProjectKgMdController::ProjectKgMdController()
    : MaterialLibraryController({.listSize = kLibrarySize, .needsProject = false})
{
}

void ProjectKgMdController::pageTypeChange(int type)
{
    pageType = type;
    update();
    if (type == kLibraryPage)
        getProjectKgList();
}

QCoro::Task<bool> ProjectKgMdController::addToProjectKg(ProjectKgModel record, int level)
{
    Overlay::instance().showLoading(QStringLiteral("正在添加..."));
    Json answer;
    try {
        Json requestBody{{"project_id", projectId}, {"project_kg_id", record.id.value_or(QString())}, {"level", level},
            {"active", level == 1 ? 1 : 0}};
        answer = co_await ProjectAPI::fileToPkg(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    // An exception leaves `answer` null, which counts as empty, so every failure ends here. Only a
    // loading overlay is dismissed, because a message may have replaced it during the request.
    if (answer.empty() || !answer.is_object()) {
        if (Overlay::instance().kind() == Overlay::Kind::Loading)
            Overlay::instance().dismiss();
        co_return false;
    }
    if (auto* sessions = Registry::instance().find<SessionListController>())
        sessions->getProjectMaterialUsed();
    eventBus().fire(BusModel{QStringLiteral("addKgByContent"), jsonText(answer.value("data", Json()))});
    Overlay::instance().showSuccess(QStringLiteral("添加成功"));
    co_return true;
}
