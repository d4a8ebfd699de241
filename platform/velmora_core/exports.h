// Helpers of the exported C functions: arguments in, the core's requests out.
#pragma once

#include "core.h"

#define VELMORA_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace velmora_core {

// A text argument as JSON (null for a null pointer).
inline json text(const char* value)
{
    return value ? json(value) : json();
}

// A JSON argument decoded; a text that is not JSON stays a text (the operation refuses it).
inline json parsed(const char* value)
{
    if (value == nullptr)
        return json();
    json decoded = json::parse(value, nullptr, false);
    return decoded.is_discarded() ? json(value) : decoded;
}

inline void request(const char* name, const char* operationID, json arguments = json::object())
{
    Core::instance().request(name, operationID ? operationID : "", std::move(arguments));
}

// A result text of the core: valid until the next result-returning call on the same thread.
inline const char* resultText(std::string value)
{
    thread_local std::string result;
    result = std::move(value);
    return result.c_str();
}

} // namespace velmora_core
