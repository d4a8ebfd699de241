/*
 * Keeps one project's material records in step with the server. Picking a file leads to an upload,
 * then to storing the message, then to a reload of the list, while a deletion edits the local list
 * directly. Each step that touches members after a wait first checks a guarded pointer, since the
 * controller may be destroyed meanwhile.
 */
#include "pages/project_info/session_list/commpoents/project_kg/material_library_controller.h"

#include "framework/overlay.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_upload.h"
#include "services/project_api.h"

#include <QPointer>
#include <exception>
#include <optional>

MaterialLibraryController::MaterialLibraryController(Loading loading)
    : m_loading(loading)
{
}

QCoro::Task<void> MaterialLibraryController::getProjectKgList()
{
    if (m_loading.needsProject && projectId.isEmpty())
        co_return;
    // Numbers this load. If loads 1 and 2 overlap and the answer to 1 comes last, 1 no longer
    // equals m_loadSerial and is dropped.
    const quint64 serial = ++m_loadSerial;
    QPointer<MaterialLibraryController> self(this);
    QList<ProjectKgModel> records;
    try {
        Json requestBody{{"project_id", projectId}, {"page", 1}, {"size", m_loading.listSize}};
        records = co_await ProjectAPI::getKg(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
        // The previous records stay in place when a load fails.
        co_return;
    }
    // The pointer is tested first, because m_loadSerial is itself a member of the possibly
    // destroyed controller.
    if (!self || serial != m_loadSerial)
        co_return;
    materialList = std::move(records);
    update();
}

QCoro::Task<void> MaterialLibraryController::onPickFile()
{
    if (m_loading.needsProject && projectId.isEmpty())
        co_return;
    const std::optional<QString> path = material_upload::pickOneFile();
    if (!path)
        co_return;
    QPointer<MaterialLibraryController> self(this);
    std::optional<Message> message = co_await material_upload::uploadAsFileMessage(*path);
    if (self && message)
        co_await onTapKgMenu(std::move(*message));
}

QCoro::Task<void> MaterialLibraryController::onTapKgMenu(Message message)
{
    QPointer<MaterialLibraryController> self(this);
    // The result is not looked at: the list is reloaded whether or not the record was added.
    co_await material_upload::storeMessage(projectId, std::move(message));
    if (self)
        co_await getProjectKgList();
}

QCoro::Task<void> MaterialLibraryController::delProjectKgList(QString id)
{
    QPointer<MaterialLibraryController> self(this);
    if (!co_await material_upload::deleteRecord(id) || !self)
        co_return;
    // Removes the rows here instead of reloading, so duplicates with this id go together.
    materialList.removeIf([&id](const ProjectKgModel& record) { return record.id.value_or(QString()) == id; });
    Overlay::instance().showSuccess(QStringLiteral("删除成功"));
    update();
}
