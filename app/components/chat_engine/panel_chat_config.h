// What the chat panels (expert, amendment, knowledge base, report) build their engine settings
// from: the request body with its extra keys, and the log and branch loads under their loading
// texts. `ChatEngineConfig::panel(streamPath)` gives the panels' shared values. See
// docs/chat-engine.md.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace panel_chat {

// A server call that answers a conversation's messages (a log or a branch).
using ListRequest = QCoro::Task<nlohmann::ordered_json> (*)(nlohmann::ordered_json);
// The same call answering nothing when it failed.
using CheckedListRequest = QCoro::Task<std::optional<nlohmann::ordered_json>> (*)(nlohmann::ordered_json);

// The panels' body: `inp`, `project_id`, the `afterProject` keys, `ex`, `retry_id` for a
// regeneration, `pid`, `path`, an empty `project_p_ids`, then the `atEnd` keys.
nlohmann::ordered_json body(const ChatEngine& engine, const ChatRequest& request,
    const nlohmann::ordered_json& afterProject = nlohmann::ordered_json::object(),
    const nlohmann::ordered_json& atEnd = nlohmann::ordered_json::object());

// Every message object of a loaded list, out of edit mode.
std::vector<nlohmann::ordered_json> notEditing(const nlohmann::ordered_json& list);

// The conversation's log under "加载中..." (dark), and a branch under "切换中..."; a failed
// request (shown by the client) gives an empty list.
QCoro::Task<std::vector<nlohmann::ordered_json>> loadLog(ListRequest request, nlohmann::ordered_json query);
QCoro::Task<std::vector<nlohmann::ordered_json>> loadBranch(ListRequest request, nlohmann::ordered_json query);
// The same over a checked call: a failure throws, so the engine keeps the messages shown.
QCoro::Task<std::vector<nlohmann::ordered_json>> loadLog(CheckedListRequest request, nlohmann::ordered_json query);
QCoro::Task<std::vector<nlohmann::ordered_json>> loadBranch(CheckedListRequest request, nlohmann::ordered_json query);

} // namespace panel_chat
