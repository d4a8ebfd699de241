// Users that answer call invitations as their own client would: the demo's peers and the tests'.
#include "records.h"

#include <algorithm>
#include <chrono>

namespace velmora_core {

void setCallAnswer(Core& core, const std::string& userID, int64_t code, int64_t delayMs)
{
    ensureUser(core.store(), userID);
    core.store().execute("INSERT OR REPLACE INTO call_answers (user_id, code, delay_ms) VALUES (?, ?, ?)",
        {userID, code, std::max<int64_t>(delayMs, 0)});
}

void answerCallLater(Core& core, const json& message)
{
    if (message.value("contentType", 0) != 110 || message.value("sessionType", 0) != kSingleChat)
        return;
    const json element = message.value("customElem", json::object());
    const json data = json::parse(element.value("data", ""), nullptr, false);
    if (!data.is_object() || data.value("customType", json()) != 200 || !data.contains("data"))
        return;
    const std::string peer = message.value("recvID", "");
    const auto rule = core.store().queryOne("SELECT code, delay_ms FROM call_answers WHERE user_id = ?", {peer});
    if (!rule || rule->integer(0) == 0)
        return;
    const json answer = {{"customType", rule->integer(0)}, {"data", data["data"]}};
    const json command = {{"command", "recvMessage"}, {"sendID", peer},
        {"message",
            {{"contentType", 110}, {"customElem", {{"data", answer.dump()}, {"extension", ""}, {"description", ""}}}}}};
    // The answer comes later, from "the server", as every received message does.
    core.controlLater(json::array({command}), std::chrono::milliseconds(rule->integer(1)));
}

} // namespace velmora_core
