#include "utils/json_read.h"

namespace json_read {
namespace {

[[noreturn]] void wrongType(const std::string& key, const char* expected, const Json& value)
{
    throw JsonReadError::wrongType(key, expected, value);
}

} // namespace

const Json& field(const Json& object, const std::string& key)
{
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

void requireObject(const Json& value, const std::string& what)
{
    if (!value.is_object())
        wrongType(what, "an object", value);
}

QString text(const Json& object, const std::string& key)
{
    return optionalText(object, key).value_or(QString());
}

std::optional<QString> optionalText(const Json& object, const std::string& key)
{
    const Json& value = field(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongType(key, "a text", value);
    return value.get<QString>();
}

qint64 integer(const Json& object, const std::string& key)
{
    const Json& value = field(object, key);
    if (value.is_null())
        return 0;
    if (!value.is_number_integer())
        wrongType(key, "an integer", value);
    return value.get<qint64>();
}

double real(const Json& object, const std::string& key)
{
    const Json& value = field(object, key);
    if (value.is_null())
        return 0.0;
    if (!value.is_number())
        wrongType(key, "a number", value);
    return value.get<double>();
}

bool flag(const Json& object, const std::string& key)
{
    const Json& value = field(object, key);
    if (value.is_null())
        return false;
    if (!value.is_boolean())
        wrongType(key, "true or false", value);
    return value.get<bool>();
}

Json object(const Json& from, const std::string& key)
{
    const Json& value = field(from, key);
    if (value.is_null())
        return Json::object();
    if (!value.is_object())
        wrongType(key, "an object", value);
    return value;
}

Json array(const Json& from, const std::string& key)
{
    const Json& value = field(from, key);
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        wrongType(key, "a list", value);
    return value;
}

} // namespace json_read
