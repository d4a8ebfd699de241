#include "pages/project_info/project_kg/project_kg_controller.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_upload.h"
#include "services/project_api.h"

#include <QPointer>

void ProjectKgController::onInit()
{
    projectId = Router::instance().arguments().value(QStringLiteral("project_id")).toString();
    if (!projectId.isEmpty())
        getProjectKgList();
}

QCoro::Task<void> ProjectKgController::getProjectKgList()
{
    if (projectId.isEmpty())
        co_return;
    const quint64 serial = ++m_loadSerial;
    QPointer<ProjectKgController> self(this);
    QList<ProjectKgModel> records;
    try {
        nlohmann::ordered_json requestBody{{"project_id", projectId}, {"page", 1}, {"size", kListSize}};
        records = co_await ProjectAPI::getKg(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
        co_return;
    }
    if (!self || serial != m_loadSerial)
        co_return;
    materialList = std::move(records);
    update();
}

QCoro::Task<void> ProjectKgController::onPickFile()
{
    if (projectId.isEmpty())
        co_return;
    const std::optional<QString> path = material_upload::pickOneFile();
    if (!path)
        co_return;
    QPointer<ProjectKgController> self(this);
    std::optional<Message> message = co_await material_upload::uploadAsFileMessage(*path);
    if (self && message)
        co_await onTapKgMenu(std::move(*message));
}

QCoro::Task<void> ProjectKgController::onTapKgMenu(Message message)
{
    QPointer<ProjectKgController> self(this);
    co_await material_upload::storeMessage(projectId, std::move(message));
    if (self)
        co_await getProjectKgList();
}

QCoro::Task<void> ProjectKgController::delProjectKgList(QString id)
{
    QPointer<ProjectKgController> self(this);
    if (!co_await material_upload::deleteRecord(id) || !self)
        co_return;
    materialList.removeIf([&id](const ProjectKgModel& record) { return record.id.value_or(QString()) == id; });
    Overlay::instance().showSuccess(QStringLiteral("删除成功"));
    update();
}
