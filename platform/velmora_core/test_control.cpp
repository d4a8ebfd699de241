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

json addUser(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        core.store().execute("INSERT OR REPLACE INTO users (user_id, nickname, face_url, create_time) "
                             "VALUES (?, ?, ?, ?)",
            {textArgument(command, "userID"), command.value("nickname", ""), command.value("faceURL", ""), nowMs()});
        return json();
    });
}

json recvMessage(Core& core, const json& command)
{
    return core.runOnCoreThread([&] {
        const std::string owner = core.self().userID;
        const std::string sendID = textArgument(command, "sendID");
        ensureUser(core.store(), sendID);
        const json sender = userJson(core.store(), sendID);
        json message = createMessage(
            {sendID, sender["nickname"], sender["faceURL"]}, 101, "textElem", {{"content", command.at("text")}});
        message["sessionType"] = kSingleChat;
        message["recvID"] = owner;
        message = storeMessage(core, owner, std::move(message), true);
        core.emitJson("OnRecvNewMessage", message);
        core.emit("OnTotalUnreadMessageCountChanged", std::to_string(totalUnread(core.store(), owner)));
        return message;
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
        core.emit(textArgument(command, "method"), command.value("data", ""));
        return json();
    });
}

const std::unordered_map<std::string, Command>& commands()
{
    static const std::unordered_map<std::string, Command> table = {
        {"state", state},
        {"holdAnswers", holdAnswers},
        {"releaseAnswers", releaseAnswers},
        {"addUser", addUser},
        {"recvMessage", recvMessage},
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
