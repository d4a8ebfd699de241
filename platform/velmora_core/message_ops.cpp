// Sending, storing, revoking and deleting messages, typing and a conversation's history.
#include "records.h"

namespace velmora_core {
namespace {

// Returns a copy, so callers can fill in fields without touching the arguments. Only clientMsgID
// is checked, because the message rows are keyed by it; a missing "message" key makes at() throw
// the JSON library's own exception instead of CoreError.
json messageArgument(const json& arguments)
{
    const json& message = arguments.at("message");
    // contains() has to come before the lookup: operator[] on a const object must not be given a
    // key that is absent.
    if (!message.is_object() || !message.contains("clientMsgID") || !message["clientMsgID"].is_string())
        throw CoreError(kErrorArguments, "消息无效");
    return message;
}

// Makes `message` go to the user `userID` or, when that is empty, to the group `groupID`.
void address(Core& core, json& message, const std::string& userID, const std::string& groupID)
{
    // A user ID wins when both IDs are given.
    if (!userID.empty()) {
        // An unknown user gets a row here and can be written to at once, while an unknown group is
        // refused below.
        ensureUser(core.store(), userID);
        message["sessionType"] = kSingleChat;
        message["recvID"] = userID;
        // The ID that is not used is blanked, so a value the caller left in the message cannot
        // contradict sessionType.
        message["groupID"] = "";
    } else if (!groupID.empty()) {
        if (!core.store().queryOne("SELECT 1 FROM groups_info WHERE group_id = ?", {groupID}))
            throw CoreError(kErrorNotFound, "群组不存在: " + groupID);
        message["sessionType"] = kGroupChat;
        message["groupID"] = groupID;
        message["recvID"] = "";
    } else {
        throw CoreError(kErrorArguments, "接收者为空");
    }
}

// Overwrites whatever sender fields came with the message, so it goes out under the signed-in
// user's ID and current profile.
void stamp(json& message, const SelfInfo& sender)
{
    message["sendID"] = sender.userID;
    message["senderNickname"] = sender.nickname;
    message["senderFaceUrl"] = sender.faceURL;
}

// Addressing and stamping come first because deliverMessage reads sessionType, the receiver and
// sendID from the message. The result is the sender's stored copy, with its new serverMsgID,
// sendTime and seq.
json sendMessage(Core& core, const json& arguments)
{
    const SelfInfo self = core.self();
    json message = messageArgument(arguments);
    address(core, message, textArgument(arguments, "userID"), textArgument(arguments, "groupID"));
    stamp(message, self);
    json sent = deliverMessage(core, message, self.userID);
    answerCallLater(core, sent);
    replyLater(core, sent);
    return sent;
}

// A message put into the signed-in user's own store as it stands: no unread count, no sending.
json insertToLocalStorage(Core& core, json message)
{
    // A missing, non-integer or zero sendTime becomes the current time; another integer is kept,
    // so an insert can be dated in the past.
    if (!message.contains("sendTime") || !message["sendTime"].is_number_integer() || message["sendTime"] == 0)
        message["sendTime"] = nowMs();
    return storeMessage(core, core.self().userID, std::move(message), false);
}

json insertSingleMessageToLocalStorage(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string receiverID = textArgument(arguments, "receiverID");
    const std::string senderID = textArgument(arguments, "senderID");
    // The peer is whichever side is not the owner. For owner "u1", sender "u1" and receiver "u2"
    // give "u2", and sender "u2" gives "u2" whatever the receiver is.
    const std::string peer = senderID == owner ? receiverID : senderID;
    if (peer.empty())
        throw CoreError(kErrorArguments, "会话的对方为空");
    ensureUser(core.store(), peer);
    json message = messageArgument(arguments);
    message["sessionType"] = kSingleChat;
    message["sendID"] = senderID;
    // The receiver can be empty here only when somebody else is the sender, since the check above
    // has refused an empty peer. It then means the owner.
    message["recvID"] = receiverID.empty() ? owner : receiverID;
    message["groupID"] = "";
    return insertToLocalStorage(core, std::move(message));
}

json insertGroupMessageToLocalStorage(Core& core, const json& arguments)
{
    core.self();
    json message = messageArgument(arguments);
    // The empty user ID forces the group branch, so an empty or unknown group ID throws before
    // anything is stored.
    address(core, message, "", textArgument(arguments, "groupID"));
    // The sender is the one the caller names, not the signed-in user, so stamp is not used.
    message["sendID"] = textArgument(arguments, "senderID");
    return insertToLocalStorage(core, std::move(message));
}

// The stored message of `owner`, or CoreError kErrorNotFound.
json storedMessage(Core& core, const std::string& owner, const std::string& conversationID, const std::string& id)
{
    // The conversation is part of the search, so a message ID that exists in another conversation
    // of the same owner counts as not found.
    const auto row = core.store().queryOne(
        "SELECT body FROM messages WHERE owner_user_id = ? AND conversation_id = ? AND client_msg_id = ?",
        {owner, conversationID, id});
    if (!row)
        throw CoreError(kErrorNotFound, "消息不存在: " + id);
    return json::parse(row->text(0));
}

// Looks the message up in the caller's own store, so one already deleted there can no longer be
// revoked, and only its sender gets past the check.
json revokeMessage(Core& core, const json& arguments)
{
    const SelfInfo self = core.self();
    const std::string conversationID = textArgument(arguments, "conversationID");
    const std::string id = textArgument(arguments, "clientMsgID");
    const json original = storedMessage(core, self.userID, conversationID, id);
    if (original.value("sendID", "") != self.userID)
        throw CoreError(kErrorArguments, "只能撤回自己发送的消息");
    revokeEverywhere(core, original, self);
    return "";
}

// Removes the message from the signed-in user's store only; the copies of other users stay.
json deleteMessageFromLocalStorage(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string conversationID = textArgument(arguments, "conversationID");
    const std::string id = textArgument(arguments, "clientMsgID");
    // Called for its exception: an unknown message ends the operation before any row changes.
    storedMessage(core, owner, conversationID, id);
    // Must run before the DELETE, which takes the is_read flag with it.
    const auto unread = core.store().queryOne(
        "SELECT 1 FROM messages WHERE owner_user_id = ? AND conversation_id = ? AND client_msg_id = ? AND is_read = 0",
        {owner, conversationID, id});
    // Owner and client message ID are the table's primary key, so at most one row goes.
    core.store().execute("DELETE FROM messages WHERE owner_user_id = ? AND client_msg_id = ?", {owner, id});
    // An unread message was counted in unread_count, so it is taken off again; MAX stops the count
    // at 0.
    if (unread)
        core.store().execute("UPDATE conversations SET unread_count = MAX(unread_count - 1, 0) WHERE owner_user_id = ? "
                             "AND conversation_id = ?",
            {owner, conversationID});
    // Comes after both changes, so the conversation it reports has the new count as well as the
    // new last message.
    refreshLatestMessage(core, owner, conversationID);
    if (unread)
        core.emit("OnTotalUnreadMessageCountChanged", std::to_string(totalUnread(core.store(), owner)));
    return "";
}

// The receiver would see a typing message (113); nobody else is signed in here.
json typingStatusUpdate(Core& core, const json& arguments)
{
    core.self();
    if (textArgument(arguments, "userID").empty())
        throw CoreError(kErrorArguments, "接收者为空");
    textArgument(arguments, "msgTip");
    return "";
}

// Pages backwards through a conversation. Without a start message it yields the newest page;
// passing the first message of one page as startClientMsgID yields the page before it.
json getAdvancedHistoryMessageList(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const json& options = arguments.at("options");
    const std::string conversationID = textArgument(options, "conversationID");
    const std::string start = options.value("startClientMsgID", "");
    const int64_t count = options.value("count", 20);
    // With no start message the limit lies above the seqs in use, so nothing is filtered out.
    int64_t before = INT64_MAX;
    if (!start.empty())
        before = storedMessage(core, owner, conversationID, start).value("seq", int64_t(0));
    // One row more than asked for is read, just to learn whether older messages exist. With count
    // 20, 21 rows mean there are more and 20 or fewer mean the end.
    const auto rows = core.store().query("SELECT body, seq FROM messages WHERE owner_user_id = ? AND "
                                         "conversation_id = ? AND seq < ? ORDER BY seq DESC LIMIT ?",
        {owner, conversationID, before, count + 1});
    const bool isEnd = static_cast<int64_t>(rows.size()) <= count;
    json list = json::array();
    int64_t lastMinSeq = 0;
    // Rows come newest first and the page goes out oldest first, so the loop runs backwards and
    // leaves out the extra row. For count 2 and seqs 5, 4, 3 it starts at index 1 and lists 4,
    // then 5; lastMinSeq is 4.
    for (size_t i = std::min<size_t>(rows.size(), static_cast<size_t>(count)); i-- > 0;) {
        list.push_back(json::parse(rows[i].text(0)));
        lastMinSeq = lastMinSeq == 0 ? rows[i].integer(1) : std::min(lastMinSeq, rows[i].integer(1));
    }
    return {{"messageList", list}, {"isEnd", isEnd}, {"lastMinSeq", lastMinSeq}};
}

} // namespace

// Each owner's copy carries the same clientMsgID, so one query by that ID finds them all, whoever
// owns them.
void revokeEverywhere(Core& core, const json& original, const SelfInfo& revoker)
{
    const json revoked = {{"revokerID", revoker.userID}, {"revokerRole", 0}, {"revokerNickname", revoker.nickname},
        {"clientMsgID", original.value("clientMsgID", "")}, {"revokeTime", nowMs()},
        {"sourceMessageSendTime", original.value("sendTime", int64_t(0))},
        {"sourceMessageSendID", original.value("sendID", "")},
        {"sourceMessageSenderNickname", original.value("senderNickname", "")},
        {"sessionType", original.value("sessionType", 0)}};
    const std::string id = original.value("clientMsgID", "");
    for (const auto& row :
        core.store().query("SELECT owner_user_id, conversation_id, body FROM messages WHERE client_msg_id = ?", {id})) {
        // The notice starts from the stored body, so this copy keeps its own seq, sender and send
        // time.
        json notice = json::parse(row.text(2));
        notice["contentType"] = 2101;
        notice["notificationElem"] = {{"detail", revoked.dump()}};
        // The content elements are dropped so that the revoked content does not stay readable
        // beside the notice.
        for (const char* element : {"textElem", "pictureElem", "soundElem", "videoElem", "fileElem", "customElem",
                 "atTextElem", "quoteElem", "mergeElem", "locationElem", "cardElem", "faceElem"})
            notice.erase(element);
        core.store().execute("UPDATE messages SET body = ? WHERE owner_user_id = ? AND client_msg_id = ?",
            {notice.dump(), row.text(0), id});
        // Needed after the update because the conversation row holds its own copy of the last
        // message's body.
        refreshLatestMessage(core, row.text(0), row.text(1));
        if (core.isSelf(row.text(0)) && !core.isSelf(revoker.userID))
            core.emitJson("OnNewRecvMessageRevoked", revoked);
    }
}

// Fills the table that maps operation names to handlers. Both send names share one handler, so
// either gives the same delivery.
void addMessageOperations(OperationTable& table)
{
    table["SendMessage"] = sendMessage;
    table["SendMessageNotOss"] = sendMessage;
    table["InsertSingleMessageToLocalStorage"] = insertSingleMessageToLocalStorage;
    table["InsertGroupMessageToLocalStorage"] = insertGroupMessageToLocalStorage;
    table["RevokeMessage"] = revokeMessage;
    table["DeleteMessageFromLocalStorage"] = deleteMessageFromLocalStorage;
    table["TypingStatusUpdate"] = typingStatusUpdate;
    table["GetAdvancedHistoryMessageList"] = getAdvancedHistoryMessageList;
}

} // namespace velmora_core
