#include "pages/archive_project/archive_project_controller.h"

#include "services/project_api.h"

ArchiveProjectController::ArchiveProjectController(QObject* parent)
    : PagedProjectController({{"page", 1}, {"size", 10}, {"total", 0}, {"status", 2}, {"name", ""}}, parent)
{
}

void ArchiveProjectController::onInit()
{
    init();
}

QCoro::Task<void> ArchiveProjectController::menuSelected(QString action, QString projectId)
{
    if (action == QLatin1String("recover"))
        co_await reloadAfter(ProjectAPI::recover(idBody("project_id", projectId)), QStringLiteral("放回原处成功"));
    else if (action == QLatin1String("del"))
        co_await projectDelete(projectId);
}
