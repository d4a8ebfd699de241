// The test-control export: a table of commands that drive the core as the IM server would.
#include "exports.h"
#include "records.h"
#include "velmora_core_test.h"

using namespace velmora_core;

namespace {

using Command = json (*)(Core& core, const json& command);

json state(Core& core, const json&)
{
    return core.testState();
}

json holdAnswers(Core& core, const json& command)
{
    core.holdAnswers(command.at("hold").get<bool>());
    return json();
}

json releaseAnswers(Core& core, const json& command)
{
    core.releaseAnswers(command.value("reversed", false));
    return json();
}

json reset(Core& core, const json&)
{
    core.reset();
    return json();
}

// A user's record; when it is the signed-in user's, the client hears of its new profile.
json addUser(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const std::string userID = textArgument(command, "userID");
        core.store().execute("INSERT OR REPLACE INTO users (user_id, nickname, face_url, create_time) "
                             "VALUES (?, ?, ?, ?)",
            {userID, command.value("nickname", ""), command.value("faceURL", ""), nowMs()});
        if (core.isSelf(userID)) {
            const json user = userJson(core.store(), userID);
            core.setSelf(SelfInfo{userID, user["nickname"], user["faceURL"]});
            core.emitJson("OnSelfInfoUpdated", user);
        }
        return json();
    });
}

// A message from `sendID` to the signed-in user (or to the group `groupID`), stored like a sent
// one; `fields` are set over a new message (a text message when they hold only "text").
json incomingMessage(Core& core, const json& command, json fields)
{
    const std::string owner = core.self().userID;
    const std::string sendID = textArgument(command, "sendID");
    ensureUser(core.store(), sendID);
    const json sender = userJson(core.store(), sendID);
    if (fields.contains("text"))
        fields = {{"contentType", 101}, {"textElem", {{"content", fields["text"]}}}};
    json message = createMessage({sendID, sender["nickname"], sender["faceURL"]}, fields.value("contentType", 101),
        "ex", fields.value("ex", ""));
    for (const auto& [key, value] : fields.items())
        message[key] = value;
    const std::string groupID = command.value("groupID", "");
    message["sessionType"] = groupID.empty() ? kSingleChat : kGroupChat;
    message["groupID"] = groupID;
    message["recvID"] = groupID.empty() ? owner : "";
    if (message["contentType"] == 113) {
        message["sendTime"] = nowMs(); // typing is shown, never stored
        return message;
    }
    if (sendID == owner && message.value("status", 0) == 3) {
        message["sendTime"] = nowMs(); // an own send that failed stays in the sender's store alone
        return storeMessage(core, owner, message, false);
    }
    return deliverMessage(core, message, owner);
}

void announceUnread(Core& core)
{
    core.emit("OnTotalUnreadMessageCountChanged", std::to_string(totalUnread(core.store(), core.self().userID)));
}

// {"sendID", "text"} or {"sendID", "message": {fields}}, optionally "groupID": "OnRecvNewMessage".
json recvMessage(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const json message = incomingMessage(
            core, command, command.contains("message") ? command["message"] : json{{"text", command.at("text")}});
        core.emitJson("OnRecvNewMessage", message);
        announceUnread(core);
        return message;
    });
}

// {"sendID", "messages": [{fields}...]}: one "OnRecvNewMessages" with all of them.
json recvMessages(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        json list = json::array();
        for (const auto& fields : command.at("messages"))
            list.push_back(incomingMessage(core, command, fields));
        core.emitJson("OnRecvNewMessages", list);
        announceUnread(core);
        return list;
    });
}

// {"fromUserID", "reqMsg"}: a friend request to the signed-in user.
json friendApplication(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const std::string from = textArgument(command, "fromUserID");
        const std::string owner = core.self().userID;
        ensureUser(core.store(), from);
        core.store().execute("INSERT OR REPLACE INTO friend_requests (from_user_id, to_user_id, req_msg, "
                             "create_time) VALUES (?, ?, ?, ?)",
            {from, owner, command.value("reqMsg", ""), nowMs()});
        core.emitJson("OnFriendApplicationAdded", friendApplicationJson(core.store(), from, owner));
        return json();
    });
}

// {"userID"}: that user becomes a friend of the signed-in one.
json makeFriend(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        makeFriends(core, textArgument(command, "userID"));
        return json();
    });
}

// {"groupID", "groupName", "ownerUserID", "ex", "memberUserIDs": [...], "status" (0 when absent)}
json addGroup(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        saveGroup(core, command, textListArgument(command, "memberUserIDs"));
        return json();
    });
}

// {"clientMsgID"}: its sender revokes a message the signed-in user received.
json revokeMessage(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const auto row = core.store().queryOne("SELECT body FROM messages WHERE owner_user_id = ? AND "
                                               "client_msg_id = ?",
            {core.self().userID, textArgument(command, "clientMsgID")});
        if (!row)
            throw CoreError(kErrorNotFound, "消息不存在");
        const json original = json::parse(row->text(0));
        const json sender = userJson(core.store(), original.value("sendID", ""));
        revokeEverywhere(core, original, {sender["userID"], sender["nickname"], sender["faceURL"]});
        return json();
    });
}

// {"userID", "code": 201, 202 or 0 (never), "delayMs"}: how that user answers call invitations.
json callAnswer(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const int64_t code = command.value("code", int64_t(0));
        if (code != 0 && code != 201 && code != 202)
            throw CoreError(kErrorArguments, "应答码只能是 201、202 或 0");
        setCallAnswer(core, textArgument(command, "userID"), code, command.value("delayMs", int64_t(0)));
        return json();
    });
}

// {"userID", "text", "delayMs"}: that user replies `text` to each text sent to it ("" stops).
json chatReply(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        setChatReply(
            core, textArgument(command, "userID"), command.value("text", ""), command.value("delayMs", int64_t(0)));
        return json();
    });
}

json kickedOffline(Core& core, const json&)
{
    core.setSelf(std::nullopt);
    core.runOnCoreThread([&] {
        core.emit("OnKickedOffline", "");
        return json();
    });
    return json();
}

json emitEvent(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        // "data": a text as it stands, other JSON as its text, null for an event without data.
        const json data = command.value("data", json(""));
        std::optional<std::string> text;
        if (!data.is_null())
            text = data.is_string() ? data.get<std::string>() : data.dump();
        core.emit(textArgument(command, "method"), text);
        return json();
    });
}

const std::unordered_map<std::string, Command>& commands()
{
    static const std::unordered_map<std::string, Command> table = {
        {"state", state},
        {"holdAnswers", holdAnswers},
        {"releaseAnswers", releaseAnswers},
        {"reset", reset},
        {"addUser", addUser},
        {"recvMessage", recvMessage},
        {"recvMessages", recvMessages},
        {"friendApplication", friendApplication},
        {"makeFriend", makeFriend},
        {"addGroup", addGroup},
        {"revokeMessage", revokeMessage},
        {"callAnswer", callAnswer},
        {"chatReply", chatReply},
        {"kickedOffline", kickedOffline},
        {"emit", emitEvent},
    };
    return table;
}

} // namespace

VELMORA_CORE_EXPORT const char* VelmoraCoreTest_Control(const char* text)
{
    json answer;
    try {
        const json command = json::parse(text ? text : "");
        const auto found = commands().find(command.at("command").get<std::string>());
        if (found == commands().end())
            throw std::runtime_error("unknown command");
        answer = {{"ok", true}, {"result", found->second(Core::instance(), command)}};
    } catch (const std::exception& error) {
        answer = {{"ok", false}, {"error", error.what()}};
    }
    return resultText(answer.dump());
}
