// The chat engine's settings of the report chat: every send bound to the selected chapter
// (`sessionId` is its id), posted to report_chat_or_expert with the answer pushed over the socket
// (streamed only with an analysis text), open message maps with `answer_type`, `expert_ids` and
// `expert_info`, "请选择章节。" before every send, the automatic filter before the list changes, and
// the chapter's history and branches.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

namespace filewrite {

class ChatViewController;

namespace report_chat {

inline constexpr auto kSocketPath = "/im-p/api/v1/project/report/report_chat_or_expert";
inline constexpr auto kStreamPath = "/im-p/api/v1/project/report_chat/cel";
inline const QString kNoChapter = QStringLiteral("请选择章节。");

ChatEngineConfig config(ChatViewController* controller);

// The request body of a send, keys in the server's order.
Json body(const ChatEngine& engine, const QString& reportId, const ChatRequest& request);

} // namespace report_chat
} // namespace filewrite
