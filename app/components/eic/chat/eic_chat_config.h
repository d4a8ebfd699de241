// The chat engine's settings of the external-information-collection panel: the panels' shared
// values (`ChatEngineConfig::panel`) on the project knowledge chat's endpoints, with the panel body
// without extra keys (no model or expert), no panel guard or pre-send check, the log under
// "加载中..." (no greeting) and branches under "切换中..."; a failed load keeps the messages shown.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

namespace eic_chat {

inline constexpr auto kStreamPath = "/im-p/api/v1/project/kg/chat/stream";

ChatEngineConfig config();

} // namespace eic_chat
