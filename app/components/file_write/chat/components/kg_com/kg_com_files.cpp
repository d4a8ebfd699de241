// KgComState: uploads into a layer or through the batch pane, and the file operations (delete,
// rename, activation of one file or a whole layer).
#include "components/chat_engine/attachment_pipeline.h"
#include "components/file_write/chat/components/kg_com/kg_com_busy.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "framework/overlay.h"
#include "services/project_material_api.h"
#include "services/upload_api.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/event_bus.h"
#include "utils/image_utils.h"
#include "utils/json_qt.h"
#include "utils/socket/websocket_client.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Shared by the single-file dialog of onPickFile and the multi-file dialog of addClickFile.
const QString kPickTitle = QStringLiteral("选择文件");

// Only a notice: the callers go on to open the file dialog whether or not the socket is up.
void toastIfSocketDown()
{
    if (!WebsocketClient::instance().isConnected())
        Overlay::instance().showToast(QStringLiteral("sockect未连接，请检查网络"));
}

// The snack bar naming an added file; empty for the important-chat layer.
QString addedToLayerText(int level, const QString& name)
{
    switch (level) {
    case 1:
        return QStringLiteral("“") + name + QStringLiteral("”添加到核心知识层成功");
    case 2:
        return QStringLiteral("”") + name + QStringLiteral("“添加到专项知识层成功");
    case 3:
        return QStringLiteral("”") + name + QStringLiteral("“添加到支撑知识层成功");
    default:
        return {};
    }
}

// Compares the ids as JSON values, so the number 5 and the string "5" do not match. The iterator
// points into the given layer and must not be kept across a co_await, since the layer may change
// meanwhile.
KgComState::Records::iterator findKgRecordById(KgComState::Records& records, const Json& id)
{
    return std::find_if(
        records.begin(), records.end(), [&](const Json& record) { return record.value("id", Json()) == id; });
}

} // namespace

// Adds one picked file straight to the layer of the given level. An empty path means the dialog
// was closed without a choice.
QCoro::Task<void> KgComState::onPickFile(int level)
{
    toastIfSocketDown();
    const QString path = FileDialogs::current().openFile(kPickTitle);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        // Not awaited: the upload runs on by itself after this function has returned.
        // createProjectMaterial takes its strings by value, so they outlive the locals here.
        createProjectMaterial(file.fileName(), path, level, file.size());
    }
    co_return;
}

void KgComState::showDragFile()
{
    isShowDragFile = true;
    emit paneChanged();
}

// Picked files join the same waiting list as dropped ones; nothing is uploaded until sendDragFile.
void KgComState::addClickFile()
{
    toastIfSocketDown();
    addDragFile(FileDialogs::current().openFiles(kPickTitle));
}

void KgComState::addDragFile(const QStringList& paths)
{
    bool added = false;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // Folders and paths that no longer exist are passed over without a message.
        if (!file.isFile())
            continue;
        dragFiles.append(PickedFile{path, file.fileName(), file.size()});
        added = true;
    }
    // One signal for the whole batch, and none when every path was skipped.
    if (added)
        emit paneChanged();
}

// Closing also empties the waiting list, so files not yet sent are forgotten.
void KgComState::closeDragFile()
{
    dragFiles.clear();
    isShowDragFile = false;
    emit paneChanged();
}

void KgComState::sendDragFile()
{
    if (dragFiles.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请至少选择一个文件"));
        return;
    }
    // Starts one independent upload per file without waiting for the one before. Level 0 names no
    // layer; the record the server answers with decides where the file lands. Each call has its
    // own copies of name and path, which is why the list can be cleared right afterwards.
    for (const PickedFile& file : std::as_const(dragFiles))
        createProjectMaterial(file.name, file.path, 0, file.size);
    closeDragFile();
}

// Takes one waiting file out by its position; removing the last one closes the pane too.
void KgComState::delMutiFile(int index)
{
    if (index < 0 || index >= dragFiles.size())
        return;
    dragFiles.removeAt(index);
    if (dragFiles.isEmpty())
        isShowDragFile = false;
    emit paneChanged();
}

// Checks the file, fetches an upload form for its suffix and sends the file to the form's address.
// Each problem found before the transfer comes back as a failed UploadResult. The loading overlay
// is left open on every path, so the caller has to dismiss it.
QCoro::Task<UploadResult> KgComState::uploadAvatar(QString path)
{
    const QString suffix = UploadAPI::fileSuffix(path);
    if (suffix.isEmpty())
        co_return UploadResult::failure(QStringLiteral("文件扩展名无效"));
    QPointer<KgComState> self(this);
    if (settings.uploadChecks) {
        Overlay::instance().showLoading(QStringLiteral("上传中..."), Overlay::Mask::Dark);
        // Only images are tested for their dimensions; other files go straight on to the upload.
        if (ImageUtils::isImageFile(path) && !ImageUtils::checkImageDimensions(path))
            co_return UploadResult::failure(QStringLiteral("图片过大或无法读取"));
    }
    MinioPreModel form;
    // A thrown error leaves the form empty, so it ends in the same empty-address failure below.
    try {
        Json request{{"suffix", suffix}, {"method", "post"}};
        form = co_await UploadAPI::getMinioPreUrl(std::move(request));
    } catch (const std::exception&) {
    }
    // The panel may have been destroyed during the wait, so this test must come before the members
    // are touched.
    if (!self || form.url.isEmpty())
        co_return UploadResult::failure(QStringLiteral("获取上传地址失败"));
    minioPre = form;
    // Captures nothing, so a late progress call cannot reach a destroyed panel.
    auto progress = [](qint64 sent, qint64 total) {
        // A total of 0 would divide by zero. The share is rounded to whole percents: 1 of 3 bytes
        // gives 33.3, then 33, then 0.33.
        if (total > 0)
            Overlay::instance().showProgress(std::round(double(sent) * 100.0 / double(total)) / 100.0,
                AttachmentPipeline::progressCaption(sent, total), Overlay::Mask::Dark);
    };
    co_return co_await m_uploadService.uploadFile(path, form.form_data, progress, form.url);
}

// Uploads the file, registers it with the server, then puts the answered record into its layer and
// tells the views. The panel can vanish at either wait, so self is tested after both.
QCoro::Task<void> KgComState::createProjectMaterial(QString name, QString path, int level, qint64 size)
{
    QPointer<KgComState> self(this);
    const UploadResult uploaded = co_await uploadAvatar(path);
    // Comes before the test of self because the overlay belongs to the application and would
    // otherwise stay open after the panel is gone.
    kg_busy::dismissLoading();
    if (!self)
        co_return;
    if (!uploaded.url || uploaded.url->isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("文件上传失败"));
        co_return;
    }
    Json body = Json::object();
    // An expert's file carries its owner under the key the settings name and leaves project_id
    // empty; a project's file has the owner as project_id.
    if (settings.forExpert()) {
        body["project_id"] = "";
        body[settings.ownerKey()] = ownerId;
    } else {
        body["project_id"] = ownerId;
    }
    body["name"] = name;
    body["file"] = *uploaded.url;
    body["ext"] = UploadAPI::fileSuffix(path);
    body["size"] = size;
    body["type"] = 1;
    body["level"] = level;
    // The condition reads as (createdActive || level == 1) ? 1 : 0. A level 1 file therefore
    // starts ticked in every panel, while a level 2 or batch file does so only with createdActive.
    body["active"] = settings.createdActive || level == 1 ? 1 : 0;
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    // Stays an empty object when the call throws; its missing code then reads as null, which is
    // not 0, and the function stops as it does for a refusal.
    Json answer = Json::object();
    try {
        answer = co_await ProjectMaterialAPI::createProjectMaterial(std::move(body));
    } catch (const std::exception&) {
    }
    kg_busy::dismissLoading();
    if (!self || answer.value("code", Json()) != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("添加成功"));
    Json record = kg_file::recordOfEntry(answer.value("data", Json()));
    if (!record.is_object())
        co_return;
    const bool ticked = kg_file::isActive(record);
    const int layer = appendByLevel(record);
    // A negative layer means the record was placed in none, so there is nothing to redraw or
    // announce.
    if (layer >= 0) {
        recomputeSelectAll();
        emit changed();
        // Uses the level of the layer the record landed in, not the requested one, which is 0 for
        // batch files and would yield no text.
        const QString snack = addedToLayerText(kg_file::layers()[size_t(layer)].level, name);
        if (!snack.isEmpty())
            Overlay::instance().showSnackbar(QString(), snack, kSnackbarMs, true);
        if (ticked)
            ticksChanged();
    }
    if (settings.tracksUsage)
        getProjectMaterialUsed();
}

// Deletes on the server through the call that fits the owner, then announces it. A refusal or an
// exception ends quietly, with the list as it was.
QCoro::Task<void> KgComState::delFile(Json record, int layer)
{
    if (layer < 0 || layer >= kg_file::kLayerCount)
        co_return;
    QPointer<KgComState> self(this);
    const QString id = kg_file::idText(record.value("id", Json()));
    bool deleted = false;
    try {
        // Both request bodies are built up front, but only the one for the current owner is moved
        // into a call.
        Json project{{"id", id}};
        Json expert{{"expert_kg_ids", Json::array({id})}, {"power_uuid", powerUuid}};
        switch (settings.owner) {
        case KgComSettings::Owner::Project:
            deleted = co_await ProjectMaterialAPI::delProjectMaterial(std::move(project));
            break;
        case KgComSettings::Owner::Expert:
            deleted = co_await ProjectMaterialAPI::delExpertMaterial(std::move(expert));
            break;
        case KgComSettings::Owner::OutlineExpert:
            deleted = co_await ProjectMaterialAPI::delOutlineExpertMaterial(std::move(expert));
            break;
        }
    } catch (const std::exception&) {
    }
    if (!deleted)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    // kgData is not changed here: the delKgItem event carries the layer's key and the record for
    // its listeners to act on. It is fired even if this panel has gone in the meantime.
    const Json event{{"key", kg_file::layers()[size_t(layer)].key}, {"type", 1}, {"item", record}};
    eventBus().fire(BusModel{QStringLiteral("delKgItem"), jsonText(event)});
    if (self && settings.tracksUsage)
        getProjectMaterialUsed();
}

// Saves the name held in editFileName and returns whether the server accepted it, also when the
// panel was closed during the wait.
QCoro::Task<bool> KgComState::updateFileName(Json record, int layer)
{
    if (layer < 0 || layer >= kg_file::kLayerCount)
        co_return false;
    QPointer<KgComState> self(this);
    const Json id = record.value("id", Json());
    // Copied before the wait, so that later typing cannot make the stored name differ from the one
    // sent.
    const QString name = editFileName;
    const Json content = record.value("content", Json(""));
    bool renamed = false;
    try {
        if (settings.forExpert()) {
            Json body{
                {"expert_kg_id", kg_file::idText(id)}, {"name", name}, {"content", content}, {"power_uuid", powerUuid}};
            // The chosen branch alone consumes the body; the resulting task is awaited below.
            auto update = settings.owner == KgComSettings::Owner::Expert
                ? ProjectMaterialAPI::updateExpertsFileName(std::move(body))
                : ProjectMaterialAPI::updateOutlineExpertsFileName(std::move(body));
            renamed = co_await std::move(update);
        } else {
            Json body{{"project_p_kg_id", kg_file::idText(id)}, {"name", name}, {"content", content}};
            renamed = co_await ProjectMaterialAPI::updateFileName(std::move(body));
        }
    } catch (const std::exception&) {
    }
    if (!renamed || !self)
        co_return renamed;
    Overlay::instance().showToast(QStringLiteral("修改成功"));
    Records& records = kgData[size_t(layer)];
    // Searched again by id because records may have moved or gone during the wait. The signal
    // names just the one row that changed.
    if (const auto it = findKgRecordById(records, id); it != records.end()) {
        (*it)["name"] = name;
        emit recordChanged(layer, int(it - records.begin()));
    }
    co_return true;
}

// Looks through every layer, as the caller gives only the id, and emits no signal.
void KgComState::storeContent(const Json& id, const QString& content)
{
    for (Records& records : kgData)
        if (const auto it = findKgRecordById(records, id); it != records.end())
            (*it)["content"] = content.toStdString();
}

// Flips the tick of one ready file. With localTicks the change is applied at once; otherwise it
// waits for the server and a failure leaves the tick alone.
QCoro::Task<void> KgComState::checkChange(int layer, int index)
{
    if (layer < 0 || layer >= kg_file::kLayerCount || index < 0 || index >= int(kgData[size_t(layer)].size()))
        co_return;
    // This reference is good only up to the co_await: the layer may be reallocated meanwhile, so
    // the record is found again by id afterwards.
    Json& record = kgData[size_t(layer)][size_t(index)];
    if (!kg_file::isReady(record))
        co_return;
    const int next = kg_file::isActive(record) ? 0 : 1;
    if (settings.localTicks) {
        record["active"] = next;
        recomputeSelectAll();
        emit changed();
        selectChange();
        co_return;
    }
    QPointer<KgComState> self(this);
    const Json id = record.value("id", Json());
    bool saved = false;
    try {
        Json body{{"project_p_kg_ids", Json::array({kg_file::idText(id)})}, {"active", next}};
        saved = co_await ProjectMaterialAPI::changeActive(std::move(body));
    } catch (const std::exception&) {
    }
    if (!self || !saved)
        co_return;
    Records& records = kgData[size_t(layer)];
    if (const auto it = findKgRecordById(records, id); it != records.end())
        (*it)["active"] = next;
    recomputeSelectAll();
    emit changed();
    getProjectMaterialUsed();
}

// Unticks the whole layer if its select-all flag is set, otherwise ticks all of it.
QCoro::Task<void> KgComState::selecAllCheckChange(int layer)
{
    if (layer < 0 || layer >= kg_file::kLayerCount)
        co_return;
    const bool all = kgDataSelectAll[size_t(layer)];
    // Picks the records whose tick has to flip. With active values 1, 0, 1 and the flag unset,
    // only the middle one is chosen and set to 1.
    const auto changes
        = [all](const Json& record) { return all ? kg_file::isActive(record) : !kg_file::isActive(record); };
    // Holds a bare this, so after the wait it may run only once self has been tested.
    const auto apply = [this, layer, all, changes] {
        for (Json& record : kgData[size_t(layer)])
            if (changes(record))
                record["active"] = all ? 0 : 1;
        kgDataSelectAll[size_t(layer)] = !all;
        emit changed();
    };
    if (settings.localTicks) {
        apply();
        selectChange();
        co_return;
    }
    Json ids = Json::array();
    for (const Json& record : kgData[size_t(layer)])
        if (changes(record))
            ids.push_back(kg_file::idText(record.value("id", Json())));
    QPointer<KgComState> self(this);
    bool saved = false;
    try {
        Json body{{"project_p_kg_ids", ids}, {"active", all ? 0 : 1}};
        saved = co_await ProjectMaterialAPI::changeActive(std::move(body));
    } catch (const std::exception&) {
    }
    if (!self || !saved)
        co_return;
    apply();
    getProjectMaterialUsed();
}
