// Users that answer texts sent to them or to their groups: the demo's peers, so that a demo chat,
// a group chat too, talks back.
#include "records.h"

#include <algorithm>
#include <chrono>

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

// A text sent to a peer with a reply rule is answered by that peer; one sent to a group by the
// first member (in joining order) other than the sender that has one, in the group.
void replyLater(Core& core, const json& message)
{
    if (message.value("contentType", 0) != 101)
        return;
    const int64_t sessionType = message.value("sessionType", 0);
    std::vector<std::string> candidates;
    if (sessionType == kSingleChat)
        candidates = {message.value("recvID", "")};
    else if (sessionType == kGroupChat)
        candidates = groupMemberIds(core.store(), message.value("groupID", ""));
    for (const std::string& peer : candidates) {
        if (peer == message.value("sendID", ""))
            continue;
        const auto rule = core.store().queryOne("SELECT text, delay_ms FROM chat_replies WHERE user_id = ?", {peer});
        if (!rule)
            continue;
        json command = {{"command", "recvMessage"}, {"sendID", peer},
            {"message",
                {{"contentType", 101}, {"textElem", {{"content", rule->text(0)}}}, {"ex", message.value("ex", "")}}}};
        if (sessionType == kGroupChat)
            command["groupID"] = message.value("groupID", "");
        // The reply comes later, from "the server", as every received message does.
        core.controlLater(json::array({command}), std::chrono::milliseconds(rule->integer(1)));
        return;
    }
}

} // namespace velmora_core
