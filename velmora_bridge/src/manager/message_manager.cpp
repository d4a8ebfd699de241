/*
 * Turns each message operation into a method name and a JSON map, and picks the helper that reads
 * the answer: one() decodes a record, none() only checks for failure, post() waits for nothing.
 * The methods are plain functions that return the helper's task, not coroutines. Arguments are
 * copied into the map before the helper is called, so messages and lists passed by reference need
 * not outlive the call. A message yielded by a create operation can then be given to sendMessage
 * or to one of the insert operations.
 */
#include "manager/message_manager.h"

#include "manager/manager_requests.h"
#include "utils/logger_util.h"

using namespace manager_requests;

namespace {

// Serves the log line of the history request only. An absent value prints as "null", which keeps
// it apart from a given 0; a QString prints as it is, other types go through std::to_string and so
// must be numeric.
template <typename Value> std::string orNull(const std::optional<Value>& value)
{
    if (!value)
        return "null";
    if constexpr (std::is_same_v<Value, QString>)
        return value->toStdString();
    else
        return std::to_string(*value);
}

} // namespace

QCoro::Task<Message> MessageManager::sendMessage(
    const Message& message, const OfflinePushInfo& offlinePushInfo, QString userID, QString groupID) const
{
    // Both receiver keys are put in the map on each call, also the one the caller left at its
    // default. "isOnlineOnly" is fixed to false, so callers cannot choose it here.
    return one<Message>("SendMessage",
        {{"message", message.toJson()}, {"offlinePushInfo", offlinePushInfo.toJson()}, {"userID", userID},
            {"groupID", groupID}, {"isOnlineOnly", false}});
}

QCoro::Task<Message> MessageManager::createTextMessage(QString text) const
{
    return one<Message>("CreateTextMessage", {{"text", text}});
}

QCoro::Task<Message> MessageManager::createTextAtMessage(QString text, const QStringList& atUserIDList,
    const QList<AtUserInfo>& atUserInfoList, const std::optional<Message>& quoteMessage) const
{
    Json data = {{"text", text}, {"atUserList", texts(atUserIDList)}, {"atUsersInfo", records(atUserInfoList)}};
    // The "message" key exists only when a message is quoted; without one it is left out, not sent
    // as null.
    if (quoteMessage)
        data["message"] = quoteMessage->toJson();
    return one<Message>("CreateTextAtMessage", std::move(data));
}

QCoro::Task<Message> MessageManager::createQuoteMessage(QString text, const Message& quoteMsg) const
{
    // The quoted message travels as a whole record, unlike in revokeMessage, where its clientMsgID
    // is enough.
    return one<Message>("CreateQuoteMessage", {{"text", text}, {"message", quoteMsg.toJson()}});
}

QCoro::Task<Message> MessageManager::createImageMessageFromFullPath(QString imagePath) const
{
    return one<Message>("CreateImageMessageFromFullPath", {{"imagePath", imagePath}});
}

QCoro::Task<Message> MessageManager::createSoundMessageFromFullPath(QString soundPath, qint64 duration) const
{
    return one<Message>("CreateSoundMessageFromFullPath", {{"soundPath", soundPath}, {"duration", duration}});
}

QCoro::Task<Message> MessageManager::createVideoMessageFromFullPath(
    QString videoPath, QString videoType, qint64 duration, QString snapshotPath) const
{
    return one<Message>("CreateVideoMessageFromFullPath",
        {{"videoPath", videoPath}, {"videoType", videoType}, {"duration", duration}, {"snapshotPath", snapshotPath}});
}

QCoro::Task<Message> MessageManager::createFileMessageFromFullPath(QString filePath, QString fileName) const
{
    return one<Message>("CreateFileMessageFromFullPath", {{"filePath", filePath}, {"fileName", fileName}});
}

QCoro::Task<Message> MessageManager::createLocationMessage(double latitude, double longitude, QString description) const
{
    return one<Message>(
        "CreateLocationMessage", {{"latitude", latitude}, {"longitude", longitude}, {"description", description}});
}

QCoro::Task<Message> MessageManager::createMergerMessage(
    const QList<Message>& messageList, QString title, const QStringList& summaryList) const
{
    // Both lists keep the caller's order, since records() and texts() append one element after
    // another. Their lengths are not compared, so the summary may have fewer lines than there are
    // messages.
    return one<Message>("CreateMergerMessage",
        {{"messageList", records(messageList)}, {"title", title}, {"summaryList", texts(summaryList)}});
}

QCoro::Task<Message> MessageManager::createForwardMessage(const Message& message) const
{
    return one<Message>("CreateForwardMessage", {{"message", message.toJson()}});
}

QCoro::Task<Message> MessageManager::createCustomMessage(QString data) const
{
    // Only the content comes from the caller; the other two keys are sent as empty texts.
    return one<Message>("CreateCustomMessage", {{"data", data}, {"extension", ""}, {"description", ""}});
}

QCoro::Task<Message> MessageManager::insertSingleMessageToLocalStorage(
    const Message& message, QString receiverID, QString senderID) const
{
    // The argument stays unchanged; the stored message is the one decoded from the answer, so
    // callers should go on with that.
    return one<Message>("InsertSingleMessageToLocalStorage",
        {{"message", message.toJson()}, {"receiverID", receiverID}, {"senderID", senderID}});
}

QCoro::Task<Message> MessageManager::insertGroupMessageToLocalStorage(
    const Message& message, QString groupID, QString senderID) const
{
    return one<Message>("InsertGroupMessageToLocalStorage",
        {{"message", message.toJson()}, {"groupID", groupID}, {"senderID", senderID}});
}

QCoro::Task<void> MessageManager::revokeMessage(QString conversationID, QString clientMsgID) const
{
    // The task carries no value; a refusal surfaces as an exception when the caller awaits it.
    return none("RevokeMessage", {{"conversationID", conversationID}, {"clientMsgID", clientMsgID}});
}

QCoro::Task<void> MessageManager::deleteMessageFromLocalStorage(QString conversationID, QString clientMsgID) const
{
    return none("DeleteMessageFromLocalStorage", {{"conversationID", conversationID}, {"clientMsgID", clientMsgID}});
}

QCoro::Task<void> MessageManager::typingStatusUpdate(QString msgTip, QString userID) const
{
    return none("TypingStatusUpdate", {{"msgTip", msgTip}, {"userID", userID}});
}

QCoro::Task<AdvancedMessage> MessageManager::getAdvancedHistoryMessageList(QString conversationID,
    const std::optional<Message>& startMsg, std::optional<qint64> count, std::optional<qint64> lastMinSeq) const
{
    // The start of the page is sent as an id, not as a message. A start message without a
    // clientMsgID gives the same request as no start message at all.
    const std::optional<QString> startID = startMsg ? startMsg->clientMsgID : std::nullopt;
    // Logs the arguments as given, before defaults are filled in: a call with only a conversation
    // logs count and lastMinSeq as "null", while the request below carries 40 and 0.
    LoggerUtil::print("getAdvancedHistoryMessageList lastMinSeq: " + orNull(lastMinSeq) + " count: " + orNull(count)
        + " startMsg: " + orNull(startID));
    // Defaults replace only absent values, so an explicit count of 0 is sent as 0. To page further
    // back, pass the lastMinSeq of the page just received.
    return one<AdvancedMessage>("GetAdvancedHistoryMessageList",
        {{"conversationID", conversationID}, {"startClientMsgID", startID.value_or(QString())},
            {"count", count.value_or(40)}, {"lastMinSeq", lastMinSeq.value_or(0)}});
}

void MessageManager::setAppBadge(qint64 badge) const
{
    // With no task returned, callers see no error; if the worker cannot be reached, post() only
    // writes a log line.
    VelmoraManager::post("SetAppBadge", {{"badge", badge}});
}
