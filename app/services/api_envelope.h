// The server envelope {"code", "msg", "data"} as an API operation reads it, and the reading of
// values inside it by JSON pointer. Plain values and functions without Qt objects or I/O.
#pragma once

#include "utils/json.h"
#include <string>

namespace api {

// The answer of a call that went out.
struct Envelope {
    Json body; // the decoded answer, as received
    bool ok = false; // "code" is the number 0

    // The envelope of `body`, `ok` when "code" is the number 0.
    static Envelope of(Json body);
    // body["data"], or null.
    const Json& data() const;
};

// The value at `pointer` ("/data/list") of `envelope`, or null when it is not there.
const Json& at(const Envelope& envelope, const std::string& pointer);

// The value at `pointer` of `envelope`; nothing when a key on the way is missing or null. A step
// into anything but an object throws JsonReadError.
const Json* find(const Envelope& envelope, const std::string& pointer);

// The value at `pointer` of `envelope`, which must have the JSON type of `like`.
const Json& typedAt(const Envelope& envelope, const std::string& pointer, const Json& like);

} // namespace api
