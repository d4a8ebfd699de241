/*
 * Turns conversation operations into named requests to the IM core with JSON arguments. Most
 * methods simply return the task of a shared request helper, which is told the record type to
 * produce; the unread count is a coroutine of its own because its answer needs converting.
 */
#include "manager/conversation_manager.h"

#include "manager/manager_requests.h"

using namespace manager_requests;

QCoro::Task<ConversationInfo> ConversationManager::getOneConversation(
    qint64 sessionType, QString sourceID, QString projectID) const
{
    return one<ConversationInfo>(
        "GetOneConversation", {{"sessionType", sessionType}, {"sourceID", sourceID}, {"projectID", projectID}});
}

QCoro::Task<QList<ConversationInfo>> ConversationManager::getAllConversationList() const
{
    return listOf<ConversationInfo>("GetAllConversationList", Json::object());
}

QCoro::Task<qint64> ConversationManager::getTotalUnreadMsgCount() const
{
    const Json value = co_await VelmoraManager::request("GetTotalUnreadMsgCount");
    if (value.is_number_integer())
        co_return value.get<qint64>();
    // The count may come as a number or as text: 7 and "7" both give 7, while "abc", null or an
    // object gives 0.
    co_return value.is_string() ? IMUtils::parseDecimal(value.get<std::string>()).value_or(0) : 0;
}

QCoro::Task<Json> ConversationManager::markConversationMessageAsRead(QString conversationID) const
{
    return asIs("MarkConversationMessageAsRead", {{"conversationID", conversationID}});
}

QCoro::Task<void> ConversationManager::setConversationDraft(QString conversationID, QString draftText) const
{
    return none("SetConversationDraft", {{"conversationID", conversationID}, {"draftText", draftText}});
}
