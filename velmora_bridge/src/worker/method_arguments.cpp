/*
 * Each read() takes its argument out of a request's data map and throws an error naming the key
 * when the value is missing or of the wrong kind. The scalar kinds and Text go through required();
 * JsonText and Object go through valueOrNull() and so see an absent key as null.
 */
#include "worker/method_arguments.h"

#include <stdexcept>

namespace method_arguments {
namespace {

// Returns a reference into data, so the map must outlive its use. A key that holds null counts as
// present and is refused by the caller's kind check instead.
const Json& required(const Json& data, const char* key, const char* kind)
{
    const auto found = data.find(key);
    if (found == data.end())
        throw std::runtime_error(std::string("缺少参数 \"") + key + "\"（" + kind + "）");
    return *found;
}

[[noreturn]] void wrongKind(const char* key, const char* kind)
{
    throw std::runtime_error(std::string("参数 \"") + key + "\" 应为" + kind);
}

Json valueOrNull(const Json& data, const char* key)
{
    const auto found = data.find(key);
    return found == data.end() ? Json() : *found;
}

} // namespace

std::string Text::read(const Json& data) const
{
    const auto& value = required(data, key, "文本");
    if (!value.is_string())
        wrongKind(key, "文本");
    return value.get<std::string>();
}

std::string JsonText::read(const Json& data) const
{
    const Json value = valueOrNull(data, key);
    // An absent list is null here and is refused, while an empty list passes.
    if (textList) {
        if (!value.is_array())
            wrongKind(key, "文本列表");
        for (const auto& element : value) {
            if (!element.is_string())
                wrongKind(key, "文本列表");
        }
    }
    return value.dump();
}

int32_t Int32::read(const Json& data) const
{
    const auto& value = required(data, key, "整数");
    if (!value.is_number_integer())
        wrongKind(key, "整数");
    return static_cast<int32_t>(value.get<int64_t>());
}

int64_t Int64::read(const Json& data) const
{
    const auto& value = required(data, key, "整数");
    if (!value.is_number_integer())
        wrongKind(key, "整数");
    return value.get<int64_t>();
}

bool Bool::read(const Json& data) const
{
    const auto& value = required(data, key, "布尔值");
    if (!value.is_boolean())
        wrongKind(key, "布尔值");
    return value.get<bool>();
}

double Double::read(const Json& data) const
{
    const auto& value = required(data, key, "小数");
    // For example, 116 is refused and 116.0 passes.
    if (!value.is_number_float())
        wrongKind(key, "小数");
    return value.get<double>();
}

std::string Object::read(const Json& data) const
{
    Json object = Json::object();
    // Walks the wanted fields, not the data, so unlisted keys are left out and absent ones are
    // written as null. A field with a check is therefore required, since null is neither a text
    // nor an integer.
    for (const auto& field : fields) {
        Json value = valueOrNull(data, field.key);
        if (field.check == Check::text && !value.is_string())
            wrongKind(field.key, "文本");
        if (field.check == Check::integer && !value.is_number_integer())
            wrongKind(field.key, "整数");
        object[field.key] = std::move(value);
    }
    return object.dump();
}

std::string WholeMap::read(const Json& data) const
{
    return data.dump();
}

} // namespace method_arguments
