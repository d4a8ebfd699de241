/*
 * Carries a local file into the material library and removes records from it. The upload yields an
 * address, which is written into a file message, and storeMessage saves that message as JSON text
 * in a new record. Deletion asks the user first and then sends the management grant along.
 * Failures come back as an empty or false result, so callers just test the answer.
 */
#include "pages/project_info/session_list/commpoents/project_kg/material_upload.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "manager/im_manager.h"
#include "models/message_types.h"
#include "protocol/port_model.h"
#include "services/project_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QFileInfo>
#include <QUuid>

namespace material_upload {

namespace {

// The "url" of the upload's answer (a JSON text or an object); empty when it has none.
QString uploadedUrl(const Json& answer)
{
    // Both {"url":"x"} as an object and the same JSON as a text give "x"; a url that is not a text
    // gives the empty result.
    std::optional<Json> decoded = answer;
    if (answer.is_string())
        decoded = tryParseOutsideJson(answer.get<std::string>());
    if (!decoded || !decoded->is_object())
        return {};
    const auto url = decoded->find("url");
    return url != decoded->end() && url->is_string() ? QString::fromStdString(url->get<std::string>()) : QString();
}

} // namespace

std::optional<QString> pickOneFile()
{
    const QString path = FileDialogs::current().openFile(QStringLiteral("选择文件"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QCoro::Task<std::optional<Message>> uploadAsFileMessage(QString path)
{
    const QString name = QFileInfo(path).fileName();
    const QString uploadId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString url;
    try {
        url = uploadedUrl(co_await Velmora::iMManager().uploadFile(name, path, uploadId));
    } catch (const VelmoraError& error) {
        logger::debug(QStringLiteral("material upload failed: %1").arg(log_mask::text(error.what())));
    }
    // Covers a failed upload as well as an answer without a usable url, so no message is made for
    // a file that has no address.
    if (url.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("上传失败"));
        co_return std::nullopt;
    }
    Message message = co_await Velmora::iMManager().messageManager.createFileMessageFromFullPath(path, name);
    // Starts from the element the message already has, so its other fields survive when the
    // address is set.
    FileElem file = message.fileElem.value_or(FileElem{});
    file.sourceUrl = url;
    message.fileElem = file;
    co_return message;
}

QCoro::Task<bool> storeMessage(QString projectId, Message message)
{
    // The whole message goes into content as JSON text, the form material_row decodes to draw the
    // row. A message without a type is stored as a file.
    const Json body{{"project_id", projectId},
        {"type", QString::number(message.contentType.value_or(MessageType::file))},
        {"content", jsonText(message.toJson())}};
    bool added = false;
    try {
        added = co_await ProjectAPI::createKg(body);
    } catch (const std::exception&) { // shown by the client
    }
    if (added)
        Overlay::instance().showToast(QStringLiteral("添加成功"));
    co_return added;
}

QCoro::Task<bool> confirmDelete()
{
    // Confirming closes with true; cancelling closes without a value, which reads as false.
    const QVariant answer = co_await Router::instance().dialog(
        [] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm = [] { Router::instance().back(true); }});
        },
        {.name = QStringLiteral("deleteMaterial"), .barrierDismissible = false});
    co_return answer.toBool();
}

QCoro::Task<bool> deleteRecord(QString id)
{
    // Read before the question is shown, so the request carries the grant held when the deletion
    // was started, even an empty one.
    const QString grant = Global::getStorageStrModel(QStringLiteral("kg_uuid")).value_or(QString());
    if (!co_await confirmDelete())
        co_return false;
    try {
        Json requestBody{{"id", id}, {"kg_uuid", grant}};
        // Awaited inside the try, so a failure during the request is caught here and ends as
        // false.
        co_return co_await ProjectAPI::deleteKg(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    co_return false;
}

} // namespace material_upload
