// Sending messages and reading a conversation's history.
#include "records.h"

namespace velmora_core {
namespace {

json sendMessage(Core& core, const json& arguments)
{
    const SelfInfo self = core.self();
    json message = arguments.at("message");
    if (!message.is_object() || !message.contains("clientMsgID") || !message["clientMsgID"].is_string())
        throw CoreError(kErrorArguments, "消息无效");
    const std::string userID = textArgument(arguments, "userID");
    const std::string groupID = textArgument(arguments, "groupID");
    if (!userID.empty()) {
        ensureUser(core.store(), userID);
        message["sessionType"] = kSingleChat;
        message["recvID"] = userID;
    } else if (!groupID.empty()) {
        if (!core.store().queryOne("SELECT 1 FROM groups_info WHERE group_id = ?", {groupID}))
            throw CoreError(kErrorNotFound, "群组不存在: " + groupID);
        message["sessionType"] = kGroupChat;
        message["groupID"] = groupID;
    } else {
        throw CoreError(kErrorArguments, "接收者为空");
    }
    message["sendID"] = self.userID;
    message["senderNickname"] = self.nickname;
    message["senderFaceUrl"] = self.faceURL;
    return storeMessage(core, self.userID, std::move(message), false);
}

json getAdvancedHistoryMessageList(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const json& options = arguments.at("options");
    const std::string conversationID = textArgument(options, "conversationID");
    const std::string start = options.value("startClientMsgID", "");
    const int64_t count = options.value("count", 20);
    int64_t before = INT64_MAX;
    if (!start.empty()) {
        const auto row = core.store().queryOne(
            "SELECT seq FROM messages WHERE owner_user_id = ? AND client_msg_id = ?", {owner, start});
        if (!row)
            throw CoreError(kErrorNotFound, "消息不存在: " + start);
        before = row->integer(0);
    }
    const auto rows = core.store().query("SELECT body, seq FROM messages WHERE owner_user_id = ? AND "
                                         "conversation_id = ? AND seq < ? ORDER BY seq DESC LIMIT ?",
        {owner, conversationID, before, count + 1});
    const bool isEnd = static_cast<int64_t>(rows.size()) <= count;
    json list = json::array();
    int64_t lastMinSeq = 0;
    for (size_t i = std::min<size_t>(rows.size(), static_cast<size_t>(count)); i-- > 0;) {
        list.push_back(json::parse(rows[i].text(0)));
        lastMinSeq = lastMinSeq == 0 ? rows[i].integer(1) : std::min(lastMinSeq, rows[i].integer(1));
    }
    return {{"messageList", list}, {"isEnd", isEnd}, {"lastMinSeq", lastMinSeq}};
}

} // namespace

void addMessageOperations(OperationTable& table)
{
    table["SendMessage"] = sendMessage;
    table["SendMessageNotOss"] = sendMessage;
    table["GetAdvancedHistoryMessageList"] = getAdvancedHistoryMessageList;
}

} // namespace velmora_core
