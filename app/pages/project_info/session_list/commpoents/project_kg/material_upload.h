// The material library's shared steps: choosing one local file, uploading it through the IM
// service as an unsent file message, and storing a message as a library record. Used by the
// material panel and the full-page library.
#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace material_upload {

// The open-file dialog (FileDialogs) for one file of any type; nothing when cancelled.
std::optional<QString> pickOneFile();

// Uploads the file through the IM service and makes the file message with the uploaded address.
// Nothing, after the toast "上传失败", when the upload failed or its answer has no "url".
QCoro::Task<std::optional<Message>> uploadAsFileMessage(QString path);

// Stores the message as a library record of the project; "添加成功" when the server took it.
QCoro::Task<bool> storeMessage(QString projectId, Message message);

// The delete confirmation ("提示", "确认删除吗？"; a click outside does not close it); true on "确定".
QCoro::Task<bool> confirmDelete();

// Asks first, then deletes the library record `id` with the stored grant; true when the server did.
QCoro::Task<bool> deleteRecord(QString id);

} // namespace material_upload
