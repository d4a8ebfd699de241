// Helpers of the report page's two streamed requests (outline and writing points).
#pragma once

#include "utils/http/error_entity.h"
#include "utils/http/request_options.h"

#include "utils/json.h"
#include <QString>
#include <optional>

namespace report_stream {

// "Content-Type" and "Accept" of an event stream; the client adds the authorization headers.
RequestOptions streamOptions();
// The failure's message as the user reads it.
QString errorText(const ErrorEntity& error);
// A count given as an integer or as the text of a whole number (no sign, no decimals).
std::optional<qint64> wholeNumber(const Json& value);

} // namespace report_stream
