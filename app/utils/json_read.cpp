/*
 * Reads record fields by wrapping the object in a JsonFieldReader for each call and filling in a
 * default where the reader finds nothing.
 */
#include "utils/json_read.h"

namespace json_read {
namespace {

JsonFieldReader fields(const Json& object)
{
    static const Json none = Json::object();
    return JsonFieldReader(object.is_object() ? object : none);
}

} // namespace

// Returns a reference, not a copy: it points into the object, or to a shared null, so the object
// must outlive its use.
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
        throw JsonReadError::wrongType(what, "对象", value);
}

QString text(const Json& object, const std::string& key)
{
    return optionalText(object, key).value_or(QString());
}

// Keeps an absent field apart from an empty text, a difference that text drops.
std::optional<QString> optionalText(const Json& object, const std::string& key)
{
    return fields(object).text(key.c_str());
}

qint64 integer(const Json& object, const std::string& key)
{
    return fields(object).integer(key.c_str()).value_or(0);
}

double real(const Json& object, const std::string& key)
{
    return fields(object).real(key.c_str()).value_or(0.0);
}

bool flag(const Json& object, const std::string& key)
{
    return fields(object).flag(key.c_str()).value_or(false);
}

Json object(const Json& from, const std::string& key)
{
    return fields(from).object(key.c_str()).value_or(Json::object());
}

Json array(const Json& from, const std::string& key)
{
    return fields(from).array(key.c_str()).value_or(Json::array());
}

} // namespace json_read
