#include "pages/project_info/project_kg/project_kg_controller.h"

#include "framework/router.h"

ProjectKgController::ProjectKgController()
    : MaterialLibraryController({.listSize = kListSize, .needsProject = true})
{
}

void ProjectKgController::onInit()
{
    projectId = Router::instance().arguments().value(QStringLiteral("project_id")).toString();
    if (!projectId.isEmpty())
        getProjectKgList();
}
