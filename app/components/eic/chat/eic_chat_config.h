// The chat engine's settings of the external-information-collection panel: the project knowledge
// chat's endpoints, open message maps, always streamed, a body with no model or expert (`inp`,
// `project_id`, `ex`, `retry_id` for a regeneration, `pid`, `path`, an empty `project_p_ids`), no
// panel guard or pre-send check, the files taken after the parent-id check, `userScrolled`
// cleared after the busy check, "error" keeping the answer's type, "father" by the send's index,
// the log under "加载中..." (no greeting) and branches under "切换中..." without a scroll.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

namespace eic_chat {

inline constexpr auto kStreamPath = "/im-p/api/v1/project/kg/chat/stream";

ChatEngineConfig config();

} // namespace eic_chat
