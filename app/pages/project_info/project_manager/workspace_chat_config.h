// The chat engine's settings for the project AI workspace: sends streamed to "/p/cel" with an
// analysis text, else posted to "/p/chat_or_expert" with the answer over the socket, messages kept
// as ChatItemModel, the automatic filter before a send, history and branches from
// ProjectMaterialAPI. Plain value.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

ChatEngineConfig workspaceChatConfig();
