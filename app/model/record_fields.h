// Reads and writes a server record from one list of (JSON key, member) pairs, so each record names
// its keys once, in the order its `toJson` writes them. A record derives from Record<Self>, names
// itself in `kName` (for errors) and lists its keys in a static `fields(self, field)` that calls
// `field(key, member)` (or `field(key, member, decimal)`) for each.
// Reading rules: a missing key or a null gives the member's default (empty text, 0) or, for an
// optional member, leaves it absent; a value of another JSON type throws JsonReadError.
#pragma once

#include "utils/json_read.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace record_fields {

using Json = nlohmann::ordered_json;

// Marks an amount that the server sends as a number or as a text holding one (12.5 or "12.50").
// It must be there: a missing value, or one that does not parse, throws JsonReadError.
struct Decimal { };
inline constexpr Decimal decimal;

// A number, or a text holding a decimal number; nothing for anything else (null included).
std::optional<double> decimalOf(const Json& value);

void read(const Json& json, const char* key, QString& out);
void read(const Json& json, const char* key, qint64& out);
void read(const Json& json, const char* key, std::optional<QString>& out);
void read(const Json& json, const char* key, std::optional<qint64>& out);
void read(const Json& json, const char* key, double& out, Decimal);
void read(const Json& json, const char* key, std::optional<double>& out, Decimal);

inline Json write(const QString& value)
{
    return value;
}
inline Json write(qint64 value)
{
    return value;
}
inline Json write(double value)
{
    return value;
}
template <typename T> Json write(const std::optional<T>& value)
{
    return value ? write(*value) : Json();
}

// Reads `json` (which must be an object; `what` names it in the error) into a new R.
template <typename R> R fromJson(const Json& json, const char* what)
{
    json_read::requireObject(json, what);
    R record;
    R::fields(record, [&](const char* key, auto& member, auto... rule) { read(json, key, member, rule...); });
    return record;
}

template <typename R> Json toJson(const R& record)
{
    Json out = Json::object();
    R::fields(record, [&](const char* key, const auto& member, auto...) { out[key] = write(member); });
    return out;
}

// Gives a record listing its fields `fromJson` and `toJson`.
template <typename Self> struct Record {
    static Self fromJson(const Json& json) { return record_fields::fromJson<Self>(json, Self::kName); }
    Json toJson() const { return record_fields::toJson(static_cast<const Self&>(*this)); }

    bool operator==(const Record&) const = default;
};

} // namespace record_fields
