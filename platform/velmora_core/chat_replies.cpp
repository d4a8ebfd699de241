// Users that answer texts sent to them: the demo's peers, so that a demo chat talks back.
#include "records.h"
#include "velmora_core_test.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmora_core {

void setChatReply(Core& core, const std::string& userID, const std::string& text, int64_t delayMs)
{
    ensureUser(core.store(), userID);
    if (text.empty()) {
        core.store().execute("DELETE FROM chat_replies WHERE user_id = ?", {userID});
        return;
    }
    core.store().execute("INSERT OR REPLACE INTO chat_replies (user_id, text, delay_ms) VALUES (?, ?, ?)",
        {userID, text, std::max<int64_t>(delayMs, 0)});
}

void replyLater(Core& core, const json& message)
{
    if (message.value("contentType", 0) != 101 || message.value("sessionType", 0) != kSingleChat)
        return;
    const std::string peer = message.value("recvID", "");
    const auto rule = core.store().queryOne("SELECT text, delay_ms FROM chat_replies WHERE user_id = ?", {peer});
    if (!rule)
        return;
    const json command = {{"command", "recvMessage"}, {"sendID", peer},
        {"message",
            {{"contentType", 101}, {"textElem", {{"content", rule->text(0)}}}, {"ex", message.value("ex", "")}}}};
    // The reply comes later, from "the server", as every received message does.
    std::thread([command, delay = std::chrono::milliseconds(rule->integer(1))] {
        std::this_thread::sleep_for(delay);
        VelmoraCoreTest_Control(command.dump().c_str());
    }).detach();
}

} // namespace velmora_core
