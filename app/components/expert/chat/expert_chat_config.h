// The chat engine's settings of the expert panel: the panels' shared values
// (`ChatEngineConfig::panel`) on the expert endpoints, the panel body with `expert_id` and
// `association_knowledge`, "请选择专家" before every send, the association check, the history
// under "加载中..." with the greeting and branches under "切换中...".
#pragma once

#include "components/chat_engine/chat_engine_config.h"

#include <functional>

class ExpertChatViewController;

namespace expert_chat {

inline constexpr auto kStreamPath = "/im-p/api/v1/expert/chat/stream";

ChatEngineConfig config(ExpertChatViewController* controller);

// The greeting made from a conversation's first message with an expert's description.
Json greeting(const Json& first, const QString& description);
// The project's expert log under "加载中...", with the greeting appended to a one-message log when
// `description()` (read when the log arrives) is not empty; without `expertId()` nothing loads.
// The expert and amendment panels load it.
ChatEngineConfig::HistoryLoader expertLogLoader(
    std::function<QString()> expertId, std::function<QString()> description);

} // namespace expert_chat
