// Reads JSON text straight into a value in one pass, for the plain JSON that servers, streams and
// the IM core send: objects, arrays, texts, integers, true, false and null. Used by
// parseOutsideJson before the full parser, which is left everything else.
#pragma once

#include "utils/json.h"

#include <optional>
#include <string_view>

// The value of `text`, exactly as the full parser would build it; nothing when the text holds a
// number with a fraction or an exponent, an integer of more than 18 digits, nesting deeper than
// `maxDepth`, a byte-order mark or any fault, which the full parser then reads or refuses.
std::optional<Json> readPlainJson(std::string_view text, int maxDepth);
