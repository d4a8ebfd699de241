// The chat engine's settings for the spreadsheet assistant: every send streamed to
// "/im-p/api/v1/project/excel/chat" with a fixed model, messages kept as SheetChatItemModel, no
// parent-id check, a user "message" filling the answer and each answer piece marking its file as
// still being made (`filepath` ""). Plain value.
#pragma once

#include "components/chat_engine/chat_engine_config.h"

// The model every spreadsheet request names.
inline constexpr const char* kSheetChatModel = "anthropic/claude-sonnet-4";

ChatEngineConfig sheetChatConfig();
