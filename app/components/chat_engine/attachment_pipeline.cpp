/*
 * Takes files from the picker, a drop or the clipboard down one path: upload to storage, register
 * the returned address as a project material, then append the record to the composer's list. Much
 * of this runs in coroutines, so the pipeline or its composer can vanish during a wait; a QPointer
 * to each is tested before their state is used again. The overlay shows the progress of both
 * stages. Later processing updates replace a record found by its thread_id, and changed() tells
 * listeners to read the list again.
 */
#include "components/chat_engine/attachment_pipeline.h"

#include "framework/overlay.h"
#include "services/project_material_api.h"
#include "services/upload_api.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/image_utils.h"
#include "utils/json_fields.h"
#include "utils/socket/websocket_client.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>
#include <cmath>

namespace {

const QString kPastedImageName = QStringLiteral("截图.png");
const QString kUnreadablePicture = QStringLiteral("图片无法读取");

Json emptyUploadForm()
{
    Json fields = Json::object();
    for (const char* key :
        {"bucket", "key", "policy", "x-amz-algorithm", "x-amz-credential", "x-amz-date", "x-amz-signature"})
        fields[key] = "";
    return {{"url", ""}, {"form_data", fields}};
}

// A new file in the application's private folder (0700).
QString privatePastePath()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/private");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QStringLiteral("/paste-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".png");
}

// Closes only a loading or progress overlay, so a toast shown in the meantime is left alone.
void dismissLoading()
{
    const auto kind = Overlay::instance().kind();
    if (kind == Overlay::Kind::Loading || kind == Overlay::Kind::Progress)
        Overlay::instance().dismiss();
}

} // namespace

// The target holds raw pointers into the holder, so m_holder watches its lifetime and inputFiles()
// gives null once it is gone.
AttachmentPipeline::AttachmentPipeline(AttachmentTarget target, QObject* parent)
    : QObject(parent)
    , uploadConfig(emptyUploadForm())
    , pickFile([] { return FileDialogs::current().openFile(QString()); })
    , pastedImagePath(privatePastePath)
    , m_target(target)
    , m_holder(target.holder)
{
}

// The engine must not be null, since addresses of its members are taken here.
AttachmentPipeline::AttachmentPipeline(ChatEngine* engine, QObject* parent)
    : AttachmentPipeline(AttachmentTarget{engine, &engine->inputFiles, &engine->projectId}, parent)
{
}

bool AttachmentPipeline::isImg(const QString& ext)
{
    static const QStringList pictures{"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "heif"};
    return pictures.contains(ext);
}

QString AttachmentPipeline::progressCaption(qint64 sent, qint64 total)
{
    // Rounds to hundredths of a percent: 1 of 3 gives 3333 / 100 = 33.33. A total of zero gives 0
    // instead of a division.
    const double percent = total > 0 ? std::round(double(sent) * 10000.0 / double(total)) / 100.0 : 0.0;
    QString text = QString::number(percent, 'f', 2);
    // Drops trailing zeros but keeps one decimal: "12.50" becomes "12.5" and "100.00" stops at
    // "100.0".
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text + QLatin1Char('%');
}

QCoro::Task<void> AttachmentPipeline::onPickFile()
{
    // This is only a notice; the picker still opens.
    if (!WebsocketClient::instance().isConnected())
        Overlay::instance().showToast(QStringLiteral("sockect未连接，请检查网络"));
    const QString path = pickFile ? pickFile() : QString();
    if (path.isEmpty())
        co_return;
    const QFileInfo file(path);
    co_await createProjectMaterial(file.fileName(), path, file.size());
}

void AttachmentPipeline::getDragFile(const QList<QString>& paths)
{
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // The returned tasks are not awaited, so one file's upload does not hold back the start of
        // the next.
        if (file.isFile())
            createProjectMaterial(file.fileName(), path, file.size());
    }
}

void AttachmentPipeline::pasteImg()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    QList<QString> files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    // Local files win over picture data on the clipboard, so a copied file keeps its own name.
    if (!files.isEmpty()) {
        getDragFile(files);
        return;
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // Tells a picture that cannot be decoded, which gets a toast, from a clipboard without a
    // picture, such as plain text, which is ignored.
    if (image.isNull()) {
        if (data->hasImage())
            Overlay::instance().showToast(kUnreadablePicture);
        return;
    }
    const QString path = pastedImagePath();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
        return;
    // Leaves the screenshot readable and writable by its owner alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    createProjectMaterial(kPastedImageName, path, QFileInfo(path).size());
}

// Raises the loading overlay and returns with it still up, on failure too, so the caller has to
// close it as createProjectMaterial does.
QCoro::Task<UploadResult> AttachmentPipeline::uploadAvatar(QString path)
{
    const QString suffix = UploadAPI::fileSuffix(path);
    if (suffix.isEmpty())
        co_return UploadResult::failure(QStringLiteral("文件扩展名无效"));
    QPointer<AttachmentPipeline> self(this);
    Overlay::instance().showLoading(QStringLiteral("上传中..."), Overlay::Mask::Dark);
    // The dimension check fails for two reasons; canRead() separates a picture that is too large
    // from one that cannot be read.
    if (ImageUtils::isImageFile(path) && !ImageUtils::checkImageDimensions(path))
        co_return UploadResult::failure(QImageReader(path).canRead() ? QStringLiteral("图片过大") : kUnreadablePicture);
    Json request{{"suffix", suffix}, {"method", "post"}};
    MinioPreModel form;
    try {
        form = co_await UploadAPI::getMinioPreUrl(std::move(request));
    } catch (const std::exception&) {
    }
    // A failed request leaves the form without a url, so one test covers both an exception and an
    // empty reply. The pipeline must still exist before uploadConfig is written.
    if (!self || form.url.isEmpty())
        co_return UploadResult::failure(QStringLiteral("获取上传地址失败"));
    uploadConfig = form.toJson();
    // Captures nothing, so it stays valid without the pipeline. The bar gets whole percents as a
    // fraction: 1 of 3 gives 0.33 beside the caption "33.33%".
    auto progress = [](qint64 sent, qint64 total) {
        if (total > 0)
            Overlay::instance().showProgress(std::round(double(sent) * 100.0 / double(total)) / 100.0,
                progressCaption(sent, total), Overlay::Mask::Dark);
    };
    co_return co_await m_uploadService.uploadFile(path, form.form_data, progress, form.url);
}

// The parameters are copies because callers such as getDragFile and pasteImg return without
// waiting for the task.
QCoro::Task<void> AttachmentPipeline::createProjectMaterial(QString name, QString path, qint64 size)
{
    QPointer<AttachmentPipeline> self(this);
    const UploadResult uploaded = co_await uploadAvatar(path);
    if (!self)
        co_return;
    dismissLoading();
    // Of the upload errors, only the unreadable picture keeps its own message; the others become a
    // general failure.
    if (!uploaded.url || uploaded.url->isEmpty()) {
        Overlay::instance().showToast(
            uploaded.error == kUnreadablePicture ? kUnreadablePicture : QStringLiteral("上传失败"));
        co_return;
    }
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    Json body{{"project_id", m_holder ? *m_target.projectId : QString()}, {"name", name}, {"file", *uploaded.url},
        {"ext", UploadAPI::fileSuffix(path)}, {"size", size}, {"type", 2}, {"level", 0}, {"active", 0}};
    Json answer = Json::object();
    try {
        answer = co_await ProjectMaterialAPI::createProjectMaterial(std::move(body));
    } catch (const std::exception&) {
    }
    dismissLoading();
    // Both the pipeline and the composer may have gone during the request, and the list belongs to
    // the composer.
    if (!self || !inputFiles())
        co_return;
    const auto data = answer.value("data", Json());
    // The record sits two levels down, in data.data, with its status beside it in data. An
    // exception leaves the answer empty, so its code is null, not 0, and nothing is added.
    if (answer.value("code", Json()) == 0 && data.is_object() && data.value("data", Json()).is_object()) {
        Overlay::instance().showToast(QStringLiteral("添加成功"));
        Json record = data["data"];
        // Moves the status into the record, the same shape applyProcessingUpdate gives it.
        record["status"] = data.value("status", Json());
        inputFiles()->push_back(std::move(record));
    }
    // Emitted after a failed registration as well, so listeners must not take it as proof of a new
    // record.
    emit changed();
}

void AttachmentPipeline::delInputFile(int index)
{
    Json* files = inputFiles();
    // An index outside the list is ignored without a signal.
    if (!files || index < 0 || index >= int(files->size()))
        return;
    files->erase(files->begin() + index);
    emit changed();
}

void AttachmentPipeline::applyProcessingUpdate(const QString& busData)
{
    auto event = tryParseOutsideJson(busData.toStdString());
    Json* files = inputFiles();
    if (!files || !event || !event->is_object())
        return;
    auto data = event->value("data", Json());
    if (!data.is_object())
        return;
    // The event carries the status beside its data; it is copied inside because the data replaces
    // the whole record.
    data["status"] = event->value("status", Json());
    const auto threadId = data.value("thread_id", Json());
    for (auto& record : *files)
        if (record.is_object() && record.value("thread_id", Json()) == threadId) {
            // The data is moved out here, so the loop has to end with the first match. Without a
            // match, as when the record was removed meanwhile, the list stays unchanged and no
            // signal is sent.
            record = std::move(data);
            emit changed();
            return;
        }
}
