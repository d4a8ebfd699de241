// Sending of the conversation page: every kind of message goes through _sendMessage.
#include "config/config.h"
#include "extension/message_manager_ext.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "pages/ai_chat/camera_capture.h"
#include "protocol/port_model.h"
#include "res/str_res.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/video_compressor.h"
#include "utils/voice_record.h"
#include "widgets/chat/map/map_view.h"
#include "widgets/im_views.h"
#include "widgets/loading_view.h"

#include <QFileInfo>

namespace {

QString sendingText(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

} // namespace

// Maps a refusal code to the content type of the hint row, 0 meaning no hint. Codes are read per
// chat kind: 1302 gives 910 in a single chat but 0 in a group. For 1203 in a group, status 2 gives
// 913; any other status, or none, gives 912.
qint64 AiChatController::refusalHintType(qint64 errorCode, bool singleChat, std::optional<qint64> groupStatus)
{
    if (singleChat)
        return errorCode == 1302 ? 910 : errorCode == 1303 ? 911 : 0;
    if (errorCode == 1203 || errorCode == 1204)
        return groupStatus == 2 ? 913 : 912;
    return 0;
}

// A value above 1000 is divided by 1000 and the remainder dropped, so 15400 gives 15; smaller
// values pass unchanged, so 45 stays 45.
qint64 AiChatController::videoSeconds(qint64 duration)
{
    return duration > 1000 ? duration / 1000 : duration;
}

// The first callback sends the finished recording as its own task; the second only logs, so an
// interrupted recording is not sent.
void AiChatController::recordInit()
{
    voiceRecord
        = new velmora_common::VoiceRecord([this](int seconds, const QString& path) { sendVoice(seconds, path); },
            [](int seconds, const QString& path) {
                logger::info(QStringLiteral("录音中断: %1 秒, ").arg(seconds) + log_mask::text(path.toUtf8()));
            },
            this);
}

// Shows the message before sending it, then updates the same row with the outcome. `addToUI` is
// false for a resend, whose row is already in the list. Without a user or group id the message
// goes to the open conversation.
QCoro::Task<void> AiChatController::_sendMessage(
    Message message, bool addToUI, std::optional<QString> userId, std::optional<QString> groupId)
{
    QPointer self(this);
    co_await markMsgRead();
    if (!self)
        co_return;
    // Forwarding passes an empty text for the id a target lacks; unless it became null here, it
    // would count as an explicit target.
    userId = velmora_common::IMUtils::emptyStrToNull(userId);
    groupId = velmora_common::IMUtils::emptyStrToNull(groupId);
    // True also when an explicit target is the open chat itself. A forward to another chat gets no
    // row here and no refusal hint.
    const bool toOpenChat
        = (!userId && !groupId) || (userId && *userId == userID()) || (groupId && *groupId == groupID());
    // Replaces whatever ex the message carried; project "42" gives {"projectID":"42"}.
    if (projectId)
        message.ex = QString::fromStdString(Json{{"projectID", projectId->toStdString()}}.dump());
    if (toOpenChat && addToUI) {
        appendNewest(message);
        scrollBottom();
    }
    // Only typed kinds empty the input, so sending a picture or file keeps a half-written draft.
    const qint64 type = message.contentType.value_or(0);
    if (type == MessageType::text || type == MessageType::atText || type == MessageType::quote)
        inputCtrl.clear();
    // Taken before `update` merges the sent message, so the status event carries the key the
    // message had when its row was added.
    const QString id = itemKey(message);
    const bool toConversation = !userId && !groupId;
    // The targets are worked out before the wait: g++ 12 miscompiles a conditional inside co_await.
    const QString toUser = toConversation ? userID() : sendingText(userId);
    const QString toGroup = toConversation ? groupID() : sendingText(groupId);
    try {
        const Message sent = co_await Velmora::iMManager().messageManager.sendMessage(
            message, velmora_common::Config::offlinePushInfo(), toUser, toGroup);
        if (!self)
            co_return;
        message.update(sent);
        messageList.update(message);
        // The controller may still exist while its streams are already closed, so a living `self`
        // is not enough to emit.
        if (!isClosed())
            sendStatusSubject.add({id, true});
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        logger::warning(QStringLiteral("消息发送失败: ") + log_mask::text(error.what()));
        message.status = MessageStatus::failed;
        messageList.update(message);
        if (!isClosed())
            sendStatusSubject.add({id, false});
        // Only a VelmoraError carries a code to map; other failures just mark the row. co_await is
        // not allowed in a catch handler, so the hint runs as its own task.
        if (const auto* refused = dynamic_cast<const VelmoraError*>(&error); refused && toOpenChat)
            insertFailedHint(refused->error, true);
    }
    refreshList();
}

// Adds a local row explaining the refusal. It is shown before it is stored, so a storage error is
// logged and the row remains on screen.
QCoro::Task<void> AiChatController::insertFailedHint(qint64 errorCode, bool toOpenChat)
{
    const qint64 type
        = refusalHintType(errorCode, isSingleChat(), groupInfo ? groupInfo->status : std::optional<qint64>());
    if (!toOpenChat || type == 0)
        co_return;
    QPointer self(this);
    try {
        const auto& manager = Velmora::iMManager().messageManager;
        Message hint = co_await velmora_common::MessageManagerExt::createFailedHintMessage(manager, type);
        if (!self)
            co_return;
        // The hint is never sent, so no later step would settle its status or read mark; both are
        // set here.
        hint.status = MessageStatus::succeeded;
        hint.isRead = true;
        appendNewest(hint);
        scrollBottom();
        // Nothing touches the controller after these waits, so they need no further check of
        // `self`.
        if (isSingleChat())
            co_await manager.insertSingleMessageToLocalStorage(hint, userID(), selfUserID());
        else
            co_await manager.insertGroupMessageToLocalStorage(hint, groupID(), selfUserID());
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("提示消息保存失败: ") + log_mask::text(error.what()));
    }
}

// Sends what `creation` makes; a failed creation ends that one send silently (logged).
QCoro::Task<void> AiChatController::sendCreated(QCoro::Task<Message> creation)
{
    QPointer self(this);
    std::optional<Message> created;
    try {
        created = co_await std::move(creation);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("消息创建失败: ") + log_mask::text(error.what()));
    }
    // Kept outside the try, so the handler above covers creation only; _sendMessage deals with its
    // own send failures.
    if (self && created)
        co_await _sendMessage(*created);
}

// Blank input is ignored and the text goes out trimmed. The input is not cleared here:
// _sendMessage does that once a message exists, so a failed creation keeps what was typed.
QCoro::Task<void> AiChatController::sendTextMsg()
{
    const QString text = velmora_common::IMUtils::safeTrim(inputCtrl.text());
    if (text.isEmpty())
        co_return;
    const auto& manager = Velmora::iMManager().messageManager;
    // Made before the wait: g++ 12 miscompiles a conditional inside co_await.
    QCoro::Task<Message> creation
        = quotedMessage ? manager.createQuoteMessage(text, *quotedMessage) : manager.createTextMessage(text);
    co_await sendCreated(std::move(creation));
}

// ---- media, camera, files ----

QCoro::Task<void> AiChatController::onTapAlbum()
{
    const QStringList assets
        = FileDialogs::current().openFiles(QStringLiteral("选择图片或视频"), FileDialogs::mediaFilter());
    // Starts one task per file without waiting for the previous one. handleAsset takes its path by
    // value, so the copy outlives this list.
    for (const QString& path : assets)
        handleAsset(path);
    co_return;
}

QCoro::Task<void> AiChatController::onTapCamera()
{
    QPointer self(this);
    const std::optional<QString> captured = co_await ICameraCapture::current().capture();
    if (self && captured)
        co_await handleAsset(*captured);
}

QCoro::Task<void> AiChatController::handleAsset(QString path)
{
    // An unrecognised type becomes an empty text, fails both prefix checks and ends without
    // sending.
    const QString mime = velmora_common::IMUtils::getMediaType(path).value_or(QString());
    if (mime.startsWith(QStringLiteral("image/"))) {
        co_await sendPicture(path);
        co_return;
    }
    if (!mime.startsWith(QStringLiteral("video/")))
        co_return;
    QPointer self(this);
    try {
        const QString thumbnail = co_await velmora_common::IMUtils::getVideoThumbnail(path);
        LoadingView::singleton().show();
        const std::optional<QString> compressed = co_await velmora_common::IMUtils::compressVideoAndGetFile(path);
        // Dismissed before the `self` check, since the loading view is a shared singleton and
        // would otherwise stay up after the page is gone.
        LoadingView::singleton().dismiss();
        if (!self || !compressed)
            co_return;
        const auto info = velmora_common::VideoCompressor::probe(path);
        const qint64 seconds = info ? qint64(info->durationSeconds) : 0;
        co_await sendVideo(seconds, mime, thumbnail, *compressed);
    } catch (const std::exception& error) {
        // Compression can throw while the loading view is up, so this path has to take it down as
        // well.
        LoadingView::singleton().dismiss();
        logger::warning(QStringLiteral("视频处理失败: ") + log_mask::text(error.what()));
    }
}

// A failed compression ends here, before any message or row exists.
QCoro::Task<void> AiChatController::sendPicture(QString path)
{
    QPointer self(this);
    QString file;
    try {
        file = co_await velmora_common::IMUtils::compressImageAndGetFile(path);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("图片处理失败: ") + log_mask::text(error.what()));
        co_return;
    }
    if (self)
        co_await sendCreated(Velmora::iMManager().messageManager.createImageMessageFromFullPath(file));
}

QCoro::Task<void> AiChatController::sendVideo(qint64 duration, QString type, QString thumbnailPath, QString videoPath)
{
    co_await sendCreated(Velmora::iMManager().messageManager.createVideoMessageFromFullPath(
        videoPath, type, videoSeconds(duration), thumbnailPath));
}

QCoro::Task<void> AiChatController::onTapFile()
{
    const QStringList files = FileDialogs::current().openFiles(QStringLiteral("选择文件"));
    for (const QString& path : files)
        sendFile(QFileInfo(path).fileName(), path);
    co_return;
}

QCoro::Task<void> AiChatController::sendFile(QString fileName, QString path)
{
    logger::debug(QStringLiteral("发送文件: ") + log_mask::text(path.toUtf8()));
    co_await sendCreated(Velmora::iMManager().messageManager.createFileMessageFromFullPath(path, fileName));
}

// ---- dropped and pasted files ----

void AiChatController::getDragFile(const QStringList& files)
{
    addDragFile(files);
    dragPanelVisible = true;
}

void AiChatController::addDragFile(const QStringList& files)
{
    // Appends without looking for duplicates: a path dropped twice is listed and sent twice, and
    // delFile removes one entry at a time.
    dragFiles.mutate([&](QStringList& list) { list.append(files); });
}

void AiChatController::delFile(const QString& file)
{
    dragFiles.mutate([&](QStringList& list) { list.removeOne(file); });
    // Removing the last file hides the panel, so it does not stay open empty.
    if (dragFiles().isEmpty())
        dragPanelVisible = false;
}

void AiChatController::closeDragFile()
{
    dragFiles = QStringList();
    dragPanelVisible = false;
}

void AiChatController::sendDragFile()
{
    // Loops over a copy, so changes to the list while sends are starting cannot disturb the
    // iteration.
    const QStringList files = dragFiles();
    for (const QString& path : files)
        sendFile(QFileInfo(path).fileName(), path);
    // Closes at once without waiting for the sends; their outcome shows on the message rows.
    closeDragFile();
}

// ---- voice, location ----

QCoro::Task<void> AiChatController::sendVoice(int duration, QString path)
{
    // Rejected before a message is created, so a recording of zero seconds leaves only the toast.
    if (duration <= 0) {
        velmora_common::IMViews::showToast(QStringLiteral("说话时间太短"));
        co_return;
    }
    co_await sendCreated(Velmora::iMManager().messageManager.createSoundMessageFromFullPath(path, duration));
}

QCoro::Task<void> AiChatController::onTapLocation()
{
    QPointer self(this);
    const QVariant result
        = co_await Router::instance().to([] { return new velmora_common::MapView({.pickMode = true}); });
    // An invalid result means no place was handed back, so nothing is sent.
    if (!self || !result.isValid())
        co_return;
    const QVariantMap picked = result.toMap();
    const Json location{{"latitude", picked.value(QStringLiteral("latitude")).toDouble()},
        {"longitude", picked.value(QStringLiteral("longitude")).toDouble()},
        {"description", picked.value(QStringLiteral("description")).toString().toStdString()}};
    co_await sendLocation(location);
}

// A missing key falls back to 0.0 or an empty description.
QCoro::Task<void> AiChatController::sendLocation(Json location)
{
    const double latitude = location.value("latitude", 0.0);
    const double longitude = location.value("longitude", 0.0);
    const QString description = QString::fromStdString(location.value("description", std::string()));
    co_await sendCreated(Velmora::iMManager().messageManager.createLocationMessage(latitude, longitude, description));
}

// ---- forward, merge, resend ----

QCoro::Task<void> AiChatController::forward(Message message)
{
    QPointer self(this);
    const RouteArguments picker{{QStringLiteral("action"), true}, {QStringLiteral("id"), projectId.value_or(QString())},
        {QStringLiteral("title"), title()}};
    const QVariant result = co_await Router::instance().toNamed(QStringLiteral("/project_info"), picker);
    if (!self || !result.isValid())
        co_return;
    // checkedList is JSON text. With exceptions turned off, malformed text gives a discarded
    // value, which is not an array and ends the forward.
    const auto targets
        = Json::parse(result.toMap().value(QStringLiteral("checkedList")).toString().toStdString(), nullptr, false);
    if (!targets.is_array())
        co_return;
    for (const Json& target : targets) {
        if (!target.is_object())
            continue;
        const auto text = [&](const char* key) {
            const auto it = target.find(key);
            return it != target.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
        };
        // Each target gets its own task, so one failing does not hold up the others.
        sendForwardMsg(message, text("groupID"), text("userID"));
    }
}

// Takes the group before the user, while _sendMessage takes the user first; both are texts, so a
// swap would compile unnoticed. Each target gets a forward message of its own.
QCoro::Task<void> AiChatController::sendForwardMsg(Message message, QString groupID, QString userID)
{
    QPointer self(this);
    std::optional<Message> copy;
    try {
        copy = co_await Velmora::iMManager().messageManager.createForwardMessage(message);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("转发消息创建失败: ") + log_mask::text(error.what()));
    }
    if (self && copy)
        co_await _sendMessage(*copy, true, userID, groupID);
}

QCoro::Task<void> AiChatController::sendMergeMsg()
{
    const QList<Message> selected = selectedMessages();
    if (selected.isEmpty())
        co_return;
    QStringList summary;
    // The preview quotes at most the first two messages, as "nickname：text", while the merged
    // record holds the whole selection: five selected give two lines.
    for (const Message& message : selected.mid(0, 2))
        summary.append(sendingText(message.senderNickname) + QStringLiteral("：")
            + velmora_common::IMUtils::parseMsg(message, selfUserID()));
    const QString record = velmora_common::StrRes::chatRecord();
    const QString mergeTitle = isGroupChat()
        ? QStringLiteral("群聊") + record
        : Velmora::iMManager().userInfo().getShowName() + QStringLiteral("和") + chatName() + record;
    co_await sendCreated(Velmora::iMManager().messageManager.createMergerMessage(selected, mergeTitle, summary));
}

// Emits the same `true` as a successful send before the outcome is known; another failure emits
// `false` again. The existing row goes back to sending and is reused.
QCoro::Task<void> AiChatController::failedResend(Message message)
{
    if (!isClosed())
        sendStatusSubject.add({itemKey(message), true});
    message.status = MessageStatus::sending;
    messageList.update(message);
    co_await _sendMessage(message, false);
}
