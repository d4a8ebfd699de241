// What the chat panels (expert, amendment, knowledge base, report) build their engine settings
// from: the request body with its extra keys, and the log and branch loads under their loading
// texts. `ChatEngineConfig::panel(streamPath)` gives the panels' shared values. See
// docs/chat-engine.md.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

#include "utils/json.h"
#include <QCoroTask>
#include <optional>
#include <vector>

namespace panel_chat {

// A server call that answers a conversation's messages (a log or a branch).
using ListRequest = QCoro::Task<Json> (*)(Json);
// The same call answering nothing when it failed.
using CheckedListRequest = QCoro::Task<std::optional<Json>> (*)(Json);

// The panels' body: `inp`, `project_id`, the `afterProject` keys, `ex`, `retry_id` for a
// regeneration, `pid`, `path`, an empty `project_p_ids`, then the `atEnd` keys.
Json body(const ChatEngine& engine, const ChatRequest& request, const Json& afterProject = Json::object(),
    const Json& atEnd = Json::object());

// Every message object of a loaded list, out of edit mode.
std::vector<Json> notEditing(const Json& list);

// The conversation's log under "加载中..." (dark), and a branch under "切换中..."; a failed
// request (shown by the client) gives an empty list.
QCoro::Task<std::vector<Json>> loadLog(ListRequest request, Json query);
QCoro::Task<std::vector<Json>> loadBranch(ListRequest request, Json query);
// The same over a checked call: a failure throws, so the engine keeps the messages shown.
QCoro::Task<std::vector<Json>> loadLog(CheckedListRequest request, Json query);
QCoro::Task<std::vector<Json>> loadBranch(CheckedListRequest request, Json query);

} // namespace panel_chat
