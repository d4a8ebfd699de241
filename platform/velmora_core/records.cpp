/*
 * Keeps a separate copy of messages and conversations for each user and turns rows into the JSON
 * that is reported. deliverMessage completes a message once and passes it to storeMessage for the
 * sender and then for each receiver. storeMessage works out the owner's conversation, assigns the
 * next seq, writes the message and then updates the conversation row. That row caches the last
 * message's body, so code that changes or deletes a stored message has to call
 * refreshLatestMessage afterwards. Events go out only when the owner of the changed row is signed
 * in.
 */
#include "records.h"

#include <algorithm>

namespace velmora_core {
namespace {

// conversationJson reads these columns by position, so a change of order here needs the same
// change of its indexes.
const char* const kConversationColumns
    = "conversation_id, conversation_type, user_id, group_id, unread_count, recv_msg_opt, latest_msg, "
      "latest_msg_send_time, draft_text, draft_text_time, is_pinned";

// The field "ex" is a string that may itself hold JSON: the text {"projectID":"p7"} gives "p7".
// Parsing runs without exceptions, so plain text yields a discarded value, which is not an object
// and gives the empty string.
std::string projectOf(const json& message)
{
    const auto ex = message.find("ex");
    if (ex == message.end() || !ex->is_string())
        return {};
    const json parsed = json::parse(ex->get<std::string>(), nullptr, false);
    if (parsed.is_object() && parsed.contains("projectID") && parsed["projectID"].is_string())
        return parsed["projectID"];
    return {};
}

} // namespace

// Both sides of a single chat must arrive at the same ID, hence the sorting: "u2" and "u1" give
// "si_u1_u2" from either side, and project "p7" makes it "si_u1_u2_p_p7". A group's ID depends on
// the group alone. Other session types throw, including the 0 of a message not yet addressed.
std::string conversationIdFor(
    const std::string& selfID, int64_t sessionType, const std::string& sourceID, const std::string& projectID)
{
    if (sessionType == kGroupChat)
        return "sg_" + sourceID;
    if (sessionType != kSingleChat)
        throw CoreError(kErrorArguments, "不支持的会话类型 " + std::to_string(sessionType));
    // The order is that of strings, so "10" comes before "9". minmax yields references, which stay
    // valid because both arguments outlive them.
    const auto [first, second] = std::minmax(selfID, sourceID);
    std::string id = "si_" + first + "_" + second;
    if (!projectID.empty())
        id += "_p_" + projectID;
    return id;
}

// OR IGNORE leaves a known user's profile untouched. A new user's nickname is the user ID until it
// is changed.
void ensureUser(Store& store, const std::string& userID)
{
    store.execute(
        "INSERT OR IGNORE INTO users (user_id, nickname, create_time) VALUES (?, ?, ?)", {userID, userID, nowMs()});
}

// Throws for an unknown user, so callers either run ensureUser first or check for the row. The
// indexes follow the order of the SELECT list.
json userJson(Store& store, const std::string& userID)
{
    const auto row = store.queryOne("SELECT user_id, nickname, face_url, ex, create_time, app_manger_level, "
                                    "global_recv_msg_opt, gender, phone_number, birth, email FROM users "
                                    "WHERE user_id = ?",
        {userID});
    if (!row)
        throw CoreError(kErrorNotFound, "用户不存在: " + userID);
    return {{"userID", row->text(0)}, {"nickname", row->text(1)}, {"faceURL", row->text(2)}, {"ex", row->text(3)},
        {"createTime", row->integer(4)}, {"appMangerLevel", row->integer(5)}, {"globalRecvMsgOpt", row->integer(6)},
        {"gender", row->integer(7)}, {"phoneNumber", row->text(8)}, {"birth", row->integer(9)},
        {"email", row->text(10)}};
}

// Builds an unsent message: receiver, session type and seq are placeholders that addressing and
// storing fill in later, and status 1 becomes 2 on delivery.
json createMessage(const SelfInfo& sender, int contentType, const char* elementKey, json element)
{
    const int64_t now = nowMs();
    json message = {{"clientMsgID", newId()}, {"serverMsgID", ""}, {"createTime", now}, {"sendTime", now},
        {"sessionType", 0}, {"sendID", sender.userID}, {"recvID", ""}, {"msgFrom", 100}, {"contentType", contentType},
        {"senderPlatformID", 3}, {"senderNickname", sender.nickname}, {"senderFaceUrl", sender.faceURL},
        {"groupID", ""}, {"seq", 0}, {"isRead", false}, {"status", 1}, {"ex", ""}};
    message[elementKey] = std::move(element);
    return message;
}

std::string conversationOf(const std::string& owner, const json& message)
{
    const int64_t sessionType = message.value("sessionType", 0);
    if (sessionType == kGroupChat)
        return conversationIdFor(owner, sessionType, message.value("groupID", ""), "");
    const std::string sender = message.value("sendID", "");
    // The peer is seen from the owner's side. For a message from "u1" to "u2", owner "u1" gets
    // "u2" and owner "u2" gets "u1", and both end in the same conversation ID.
    const std::string peer = sender == owner ? message.value("recvID", "") : sender;
    return conversationIdFor(owner, sessionType, peer, projectOf(message));
}

// Works on its own copy of the message and returns it with the seq and isRead of this owner, which
// can differ from those of another owner's copy.
json storeMessage(Core& core, const std::string& owner, json message, bool incoming)
{
    Store& store = core.store();
    const int64_t sessionType = message.value("sessionType", 0);
    const std::string conversationID = conversationOf(owner, message);
    const std::string peer = message.value(incoming ? "sendID" : "recvID", "");
    const std::string groupID = message.value("groupID", "");

    // MAX over no rows still yields one row, holding NULL, which integer() reads as 0; the first
    // message of a conversation therefore gets seq 1.
    const auto last = store.queryOne(
        "SELECT MAX(seq) FROM messages WHERE owner_user_id = ? AND conversation_id = ?", {owner, conversationID});
    message["seq"] = (last ? last->integer(0) : 0) + 1;
    // Set before the dump below, so that the stored body agrees with the seq and is_read columns.
    message["isRead"] = !incoming;
    // Storing the same clientMsgID again for an owner replaces the earlier row and gives it a new
    // seq.
    store.execute("INSERT OR REPLACE INTO messages (owner_user_id, conversation_id, client_msg_id, seq, send_time, "
                  "is_read, body) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {owner, conversationID, message.value("clientMsgID", ""), message["seq"].get<int64_t>(),
            message.value("sendTime", int64_t(0)), int64_t(incoming ? 0 : 1), message.dump()});

    // Has to be known before the INSERT, because it also chooses the event at the end.
    const bool isNew = !store.queryOne(
        "SELECT 1 FROM conversations WHERE owner_user_id = ? AND conversation_id = ?", {owner, conversationID});
    if (isNew)
        store.execute("INSERT INTO conversations (owner_user_id, conversation_id, conversation_type, user_id, "
                      "group_id, project_id) VALUES (?, ?, ?, ?, ?, ?)",
            {owner, conversationID, sessionType, sessionType == kGroupChat ? std::string() : peer,
                sessionType == kGroupChat ? groupID : std::string(), projectOf(message)});
    // Runs for new and known conversations alike. A new row starts with an unread count of 0, so a
    // first incoming message brings it to 1.
    store.execute("UPDATE conversations SET latest_msg = ?, latest_msg_send_time = ?, "
                  "unread_count = unread_count + ? WHERE owner_user_id = ? AND conversation_id = ?",
        {message.dump(), message.value("sendTime", int64_t(0)), int64_t(incoming ? 1 : 0), owner, conversationID});
    // Emitted last, since conversationJson reads the row back and must find the new message and
    // count in it.
    if (core.isSelf(owner))
        core.emitJson(isNew ? "OnNewConversation" : "OnConversationChanged",
            json::array({conversationJson(store, owner, conversationID)}));
    return message;
}

// Expects a message that is already addressed and has its sender. The ID, time and status are set
// once before the copies are made, so all copies share them.
json deliverMessage(Core& core, const json& message, const std::string& owner)
{
    json sent = message;
    sent["serverMsgID"] = newId();
    sent["sendTime"] = nowMs();
    sent["status"] = 2;
    const std::string sender = sent.value("sendID", "");
    std::vector<std::string> receivers;
    if (sent.value("sessionType", 0) == kGroupChat)
        receivers = groupMemberIds(core.store(), sent.value("groupID", ""));
    else
        receivers = {sent.value("recvID", "")};

    // The sender's copy is stored first and does not depend on the member list. It is also the
    // result when `owner` is not among the receivers.
    json ownCopy = storeMessage(core, sender, sent, false);
    for (const std::string& receiver : receivers) {
        // A group's member list can include the sender, and a user can write to itself. Storing
        // again would replace the sender's read copy with an unread one.
        if (receiver == sender)
            continue;
        ensureUser(core.store(), receiver);
        json copy = storeMessage(core, receiver, sent, true);
        if (receiver == owner)
            ownCopy = std::move(copy);
    }
    return ownCopy;
}

// Picks the message with the highest seq, not the latest send time. When none is left, the last
// message becomes empty and its time 0. The unread count is not touched, so callers adjust it
// beforehand.
void refreshLatestMessage(Core& core, const std::string& owner, const std::string& conversationID)
{
    const auto latest = core.store().queryOne("SELECT body, send_time FROM messages WHERE owner_user_id = ? AND "
                                              "conversation_id = ? ORDER BY seq DESC LIMIT 1",
        {owner, conversationID});
    core.store().execute("UPDATE conversations SET latest_msg = ?, latest_msg_send_time = ? WHERE owner_user_id = ? "
                         "AND conversation_id = ?",
        {latest ? latest->text(0) : std::string(), latest ? latest->integer(1) : int64_t(0), owner, conversationID});
    if (core.isSelf(owner))
        core.emitJson("OnConversationChanged", json::array({conversationJson(core.store(), owner, conversationID)}));
}

// The user ID breaks ties between members who joined at the same time, which keeps the order
// stable. An unknown group gives an empty list.
std::vector<std::string> groupMemberIds(Store& store, const std::string& groupID)
{
    std::vector<std::string> ids;
    for (const auto& row :
        store.query("SELECT user_id FROM group_members WHERE group_id = ? ORDER BY join_time, user_id", {groupID}))
        ids.push_back(row.text(0));
    return ids;
}

// Name and picture are looked up at each call, so a changed profile shows without an update of the
// conversation row. They stay empty when the user or group has no row.
json conversationJson(Store& store, const std::string& owner, const std::string& conversationID)
{
    const auto row = store.queryOne(std::string("SELECT ") + kConversationColumns
            + " FROM conversations WHERE owner_user_id = ? AND conversation_id = ?",
        {owner, conversationID});
    if (!row)
        throw CoreError(kErrorNotFound, "会话不存在: " + conversationID);
    const std::string userID = row->text(2);
    const std::string groupID = row->text(3);
    std::string showName;
    std::string faceURL;
    // A filled user ID marks a single chat; otherwise the group is looked up.
    if (!userID.empty()) {
        if (const auto user = store.queryOne("SELECT nickname, face_url FROM users WHERE user_id = ?", {userID})) {
            showName = user->text(0);
            faceURL = user->text(1);
        }
    } else if (const auto group
        = store.queryOne("SELECT group_name, face_url FROM groups_info WHERE group_id = ?", {groupID})) {
        showName = group->text(0);
        faceURL = group->text(1);
    }
    // Empty text means there is no last message. It is reported as JSON null, because parsing an
    // empty text would throw.
    const std::string latest = row->text(6);
    return {{"conversationID", row->text(0)}, {"conversationType", row->integer(1)}, {"userID", userID},
        {"groupID", groupID}, {"showName", showName}, {"faceURL", faceURL}, {"recvMsgOpt", row->integer(5)},
        {"unreadCount", row->integer(4)}, {"groupAtType", 0},
        {"latestMsg", latest.empty() ? json() : json::parse(latest)}, {"latestMsgSendTime", row->integer(7)},
        {"draftText", row->text(8)}, {"draftTextTime", row->integer(9)}, {"isPinned", row->integer(10) != 0},
        {"isPrivateChat", false}, {"burnDuration", 0}, {"isNotInGroup", false}, {"ex", ""}};
}

// SUM over no rows is NULL, which COALESCE turns into 0 for an owner without conversations.
int64_t totalUnread(Store& store, const std::string& owner)
{
    const auto row
        = store.queryOne("SELECT COALESCE(SUM(unread_count), 0) FROM conversations WHERE owner_user_id = ?", {owner});
    return row ? row->integer(0) : 0;
}

} // namespace velmora_core
