// Conversations of the signed-in user and their unread counts.
#include "records.h"

namespace velmora_core {
namespace {

// Selects only the ids, in order, and lets conversationJson build each entry. Pinned conversations
// come first, then those with the newest message; SQLite takes a negative count as no limit.
json conversationList(Core& core, int64_t offset, int64_t count)
{
    const std::string owner = core.self().userID;
    const auto rows = core.store().query("SELECT conversation_id FROM conversations WHERE owner_user_id = ? "
                                         "ORDER BY is_pinned DESC, latest_msg_send_time DESC LIMIT ? OFFSET ?",
        {owner, count, offset});
    json list = json::array();
    for (const auto& row : rows)
        list.push_back(conversationJson(core.store(), owner, row.text(0)));
    return list;
}

// Refuses a missing key, a null, a text and a fraction alike: 20 passes, while "20" and 20.0 fail
// with kErrorArguments.
int64_t integerArgument(const json& arguments, const char* key)
{
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_number_integer())
        throw CoreError(kErrorArguments, std::string("参数 ") + key + " 应为整数");
    return found->get<int64_t>();
}

json getAllConversationList(Core& core, const json&)
{
    return conversationList(core, 0, -1);
}

json getConversationListSplit(Core& core, const json& arguments)
{
    return conversationList(core, integerArgument(arguments, "offset"), integerArgument(arguments, "count"));
}

// Gets or creates: the first request for an id inserts its row, so this read can write. No event
// is emitted for the new row, and all arguments are checked before the store is touched.
json getOneConversation(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const int64_t sessionType = integerArgument(arguments, "sessionType");
    const std::string sourceID = textArgument(arguments, "sourceID");
    const std::string projectID = textArgument(arguments, "projectID");
    const std::string id = conversationIdFor(owner, sessionType, sourceID, projectID);
    if (!core.store().queryOne(
            "SELECT 1 FROM conversations WHERE owner_user_id = ? AND conversation_id = ?", {owner, id})) {
        // Any session type other than kGroupChat is treated as a chat with a user: sourceID then
        // goes into user_id and group_id stays empty. For a group it is the other way round.
        const bool group = sessionType == kGroupChat;
        if (!group)
            ensureUser(core.store(), sourceID);
        core.store().execute("INSERT INTO conversations (owner_user_id, conversation_id, conversation_type, "
                             "user_id, group_id, project_id) VALUES (?, ?, ?, ?, ?, ?)",
            {owner, id, sessionType, group ? std::string() : sourceID, group ? sourceID : std::string(), projectID});
    }
    return conversationJson(core.store(), owner, id);
}

json getTotalUnreadMsgCount(Core& core, const json&)
{
    return totalUnread(core.store(), core.self().userID);
}

// Clears the counter and the flags of the single messages together, for this owner's copy only, so
// the two agree when the events go out.
json markConversationMessageAsRead(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string id = textArgument(arguments, "conversationID");
    conversationJson(core.store(), owner, id); // fails for an unknown conversation
    core.store().execute(
        "UPDATE conversations SET unread_count = 0 WHERE owner_user_id = ? AND conversation_id = ?", {owner, id});
    core.store().execute(
        "UPDATE messages SET is_read = 1 WHERE owner_user_id = ? AND conversation_id = ?", {owner, id});
    // Both values are read again after the updates, so the events carry the new state. They reach
    // the callback before this request's own answer.
    core.emitJson("OnConversationChanged", json::array({conversationJson(core.store(), owner, id)}));
    core.emit("OnTotalUnreadMessageCountChanged", std::to_string(totalUnread(core.store(), owner)));
    return "";
}

// The time is stamped on every call, also when the draft becomes empty. A draft that is not a text
// is refused before the update runs, leaving the old one in place.
json setConversationDraft(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string id = textArgument(arguments, "conversationID");
    // Called only for its failure: with an unknown id the update below would match no row and the
    // request would still succeed.
    conversationJson(core.store(), owner, id);
    core.store().execute("UPDATE conversations SET draft_text = ?, draft_text_time = ? WHERE owner_user_id = ? AND "
                         "conversation_id = ?",
        {textArgument(arguments, "draftText"), nowMs(), owner, id});
    core.emitJson("OnConversationChanged", json::array({conversationJson(core.store(), owner, id)}));
    return "";
}

} // namespace

// Requests are looked up by exact name, so each key must match the name its exported function
// passes to request(); otherwise the answer is kErrorUnsupported.
void addConversationOperations(OperationTable& table)
{
    table["GetAllConversationList"] = getAllConversationList;
    table["GetConversationListSplit"] = getConversationListSplit;
    table["GetOneConversation"] = getOneConversation;
    table["GetTotalUnreadMsgCount"] = getTotalUnreadMsgCount;
    table["MarkConversationMessageAsRead"] = markConversationMessageAsRead;
    table["SetConversationDraft"] = setConversationDraft;
}

} // namespace velmora_core
