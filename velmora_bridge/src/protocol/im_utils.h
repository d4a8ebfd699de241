// Operation ids and the decoding of answers' JSON texts into records (the binding's IMUtils).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace IMUtils {

// `id` when given, else a new random version-4 UUID: 32 lower-case hex digits, no dashes.
std::string checkOperationID(const std::optional<std::string>& id = std::nullopt);

// Decodes `text`, which must hold a JSON object, with `fromJson`.
template <typename FromJson> auto toObj(const std::string& text, FromJson fromJson)
{
    const auto object = nlohmann::ordered_json::parse(text);
    if (!object.is_object())
        throw std::runtime_error("应为 JSON 对象");
    return fromJson(object);
}

// Decodes `text`, which must hold a JSON array of objects, element by element with `fromJson`.
template <typename FromJson> auto toList(const std::string& text, FromJson fromJson)
{
    const auto array = nlohmann::ordered_json::parse(text);
    if (!array.is_array())
        throw std::runtime_error("应为 JSON 数组");
    std::vector<decltype(fromJson(array))> list;
    for (const auto& element : array) {
        if (!element.is_object())
            throw std::runtime_error("数组元素应为 JSON 对象");
        list.push_back(fromJson(element));
    }
    return list;
}

} // namespace IMUtils
