// The kinds of argument of the IM method table: each reads its value(s) out of a request's data
// map, checks the kind and holds what the core function is given. Used by method_table.cpp.
#pragma once

#include "utils/json.h"
#include <cstdint>
#include <string>
#include <vector>

namespace method_arguments {

// A key alone: the value must be a text; passed as a UTF-8 text.
struct Text {
    using Held = std::string;
    using Native = const char*;
    const char* key;
    Held read(const Json& data) const;
};

// (J): any value (absent as null) passed as its JSON text; `textList` requires a list of texts.
struct JsonText {
    using Held = std::string;
    using Native = const char*;
    const char* key;
    bool textList = false;
    Held read(const Json& data) const;
};

// (int32), (int64): the value must be an integer.
struct Int32 {
    using Held = int32_t;
    using Native = int32_t;
    const char* key;
    Held read(const Json& data) const;
};
struct Int64 {
    using Held = int64_t;
    using Native = int64_t;
    const char* key;
    Held read(const Json& data) const;
};

// (bool): the value must be a bool.
struct Bool {
    using Held = bool;
    using Native = bool;
    const char* key;
    Held read(const Json& data) const;
};

// (double): the value must be a real number; an integer value is refused.
struct Double {
    using Held = double;
    using Native = double;
    const char* key;
    Held read(const Json& data) const;
};

// (J: object {k1, k2 ...}): a new object with exactly these keys in this order; a field may
// require a text or an integer.
struct Object {
    enum class Check { any, text, integer };
    struct Field {
        const char* key;
        Check check = Check::any;
    };
    using Held = std::string;
    using Native = const char*;
    std::vector<Field> fields;
    Held read(const Json& data) const;
};

// (J: whole map): the whole data map, "operationID" included.
struct WholeMap {
    using Held = std::string;
    using Native = const char*;
    Held read(const Json& data) const;
};

inline const char* native(const std::string& held)
{
    return held.c_str();
}
template <typename T> T native(T held)
{
    return held;
}

} // namespace method_arguments
