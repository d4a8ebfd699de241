// Operation ids, decimal counts and the decoding of answers' JSON texts into records (the
// binding's IMUtils).
#pragma once

#include "utils/json_fields.h"

#include "utils/json.h"
#include <QList>
#include <optional>
#include <string>

namespace IMUtils {

// `id` when given, else a new random version-4 UUID: 32 lower-case hex digits, no dashes.
std::string checkOperationID(const std::optional<std::string>& id = std::nullopt);

// `text` read as a decimal integer (an optional sign, digits, blanks around allowed); nothing
// when it is not one or out of the 64-bit range.
std::optional<int64_t> parseDecimal(const std::string& text);

// `text` parsed as JSON; JsonReadError when it is not JSON.
Json parseJson(const std::string& text);

// Decodes `text`, which must hold a JSON object, with `fromJson`; JsonReadError otherwise.
template <typename FromJson> auto toObj(const std::string& text, FromJson fromJson)
{
    const auto object = parseJson(text);
    if (!object.is_object())
        throw JsonReadError::wrongType("", "对象", object);
    return fromJson(object);
}

// Decodes `text`, which must hold a JSON array of objects, element by element with `fromJson`.
template <typename FromJson> auto toList(const std::string& text, FromJson fromJson)
{
    const auto array = parseJson(text);
    if (!array.is_array())
        throw JsonReadError::wrongType("", "数组", array);
    QList<decltype(fromJson(array))> list;
    list.reserve(static_cast<qsizetype>(array.size()));
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string path = "[" + std::to_string(i) + "]";
        if (!array[i].is_object())
            throw JsonReadError::wrongType(path, "对象", array[i]);
        try {
            list.push_back(fromJson(array[i]));
        } catch (const JsonReadError& error) {
            throw error.within(path);
        }
    }
    return list;
}

} // namespace IMUtils
