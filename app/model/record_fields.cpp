/*
 * Supplies the overloads that record_fields::fromJson calls for each listed member, chosen by the
 * member's type and its marker. They pass the key on to the JSON readers and store the result;
 * amounts marked Decimal go through decimalOf first.
 */
#include "model/record_fields.h"

#include <cmath>

namespace record_fields {
namespace {

// Whatever decimalOf refuses, null included, throws with the key, so an unreadable amount never
// turns into 0.
double requiredDecimal(const Json& json, const char* key)
{
    const Json& value = json_read::field(json, key);
    if (const auto number = decimalOf(value))
        return *number;
    throw JsonReadError::wrongType(key, "数字或数字文本", value);
}

} // namespace

std::optional<double> decimalOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

void read(const Json& json, const char* key, QString& out)
{
    out = json_read::text(json, key);
}

void read(const Json& json, const char* key, qint64& out)
{
    out = json_read::integer(json, key);
}

void read(const Json& json, const char* key, std::optional<QString>& out)
{
    out = json_read::optionalText(json, key);
}

void read(const Json& json, const char* key, std::optional<qint64>& out)
{
    out = JsonFieldReader(json).integer(key);
}

void read(const Json& json, const char* key, double& out, Decimal)
{
    out = requiredDecimal(json, key);
}

void read(const Json& json, const char* key, std::optional<double>& out, Decimal)
{
    // Being optional does not make the key optional: this either sets a number or throws.
    out = requiredDecimal(json, key);
}

void read(const Json& json, const char* key, bool& out)
{
    out = json_read::flag(json, key);
}

void read(const Json& json, const char* key, double& out)
{
    out = json_read::real(json, key);
}

void read(const Json& json, const char* key, qint64& out, KeepDefault)
{
    // Assigns only when a value is there: Model's `visible` stays 1 on a missing key or null, but
    // an explicit 0 is stored.
    if (const auto value = JsonFieldReader(json).integer(key))
        out = *value;
}

void read(const Json& json, const char* key, Json& out, RawObject)
{
    out = json_read::object(json, key);
}

void read(const Json& json, const char* key, Json& out, RawArray)
{
    out = json_read::array(json, key);
}

} // namespace record_fields
