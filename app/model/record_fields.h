// Reads and writes a server record from one list of (JSON key, member) pairs, so each record names
// its keys once, in the order its `toJson` writes them. A record derives from Record<Self>, names
// itself in `kName` (for errors) and lists its keys in a static `fields(self, field)` that calls
// `field(key, member, rules...)` for each. A record that cannot derive (one built positionally)
// defines its own fromJson/toJson with the free record_fields::fromJson/toJson below.
// Reading rules: a missing key or a null gives the member's reading default (empty text, 0,
// false, an empty object or list) or, for an optional member, leaves it absent; a value of
// another JSON type throws JsonReadError. Members may be nested records (read from an object)
// or lists of records (read as record_list reads them).
#pragma once

#include "model/record_list.h"
#include "utils/json_read.h"

#include "utils/json.h"
#include <QList>
#include <QString>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace record_fields {

// Marks an amount that the server sends as a number or as a text holding one (12.5 or "12.50").
// It must be there: a missing value, or one that does not parse, throws JsonReadError.
struct Decimal { };
inline constexpr Decimal decimal;

// Marks a JSON member kept as it is: it must be an object (rawObject) or a list (rawArray).
struct RawObject { };
inline constexpr RawObject rawObject;
struct RawArray { };
inline constexpr RawArray rawArray;

// Marks a list of records that must be there: a missing key or null throws JsonReadError.
struct Required { };
inline constexpr Required required;

// Marks a member whose missing key or null keeps the value the record is made with.
struct KeepDefault { };
inline constexpr KeepDefault keepDefault;

// Marks a member that is read but never written back; it comes before the other rules.
struct ReadOnly { };
inline constexpr ReadOnly readOnly;

// A record nested in another: read with its own fromJson, written with its toJson.
template <typename R>
concept NestedRecord = std::same_as<decltype(R::fromJson(std::declval<const Json&>())), R>;

// A number, or a text holding a decimal number; nothing for anything else (null included).
std::optional<double> decimalOf(const Json& value);

void read(const Json& json, const char* key, QString& out);
void read(const Json& json, const char* key, qint64& out);
void read(const Json& json, const char* key, std::optional<QString>& out);
void read(const Json& json, const char* key, std::optional<qint64>& out);
void read(const Json& json, const char* key, double& out, Decimal);
void read(const Json& json, const char* key, std::optional<double>& out, Decimal);
void read(const Json& json, const char* key, bool& out);
void read(const Json& json, const char* key, double& out);
void read(const Json& json, const char* key, qint64& out, KeepDefault);
void read(const Json& json, const char* key, Json& out, RawObject);
void read(const Json& json, const char* key, Json& out, RawArray);

// A missing key or null reads as an empty object; errors inside name the nested key alone.
template <NestedRecord R> void read(const Json& json, const char* key, R& out)
{
    out = R::fromJson(json_read::object(json, key));
}

template <typename R> void read(const Json& json, const char* key, QList<R>& out)
{
    out = record_list::read<R>(json, key);
}

template <typename R> void read(const Json& json, const char* key, QList<R>& out, Required)
{
    out = record_list::require<R>(json, key);
}

template <typename M, typename... Rules> void read(const Json& json, const char* key, M& out, ReadOnly, Rules... rules)
{
    read(json, key, out, rules...);
}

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
inline Json write(bool value)
{
    return value;
}
inline Json write(const Json& value)
{
    return value;
}
template <NestedRecord R> Json write(const R& record)
{
    return record.toJson();
}
template <typename R> Json write(const QList<R>& records)
{
    return record_list::write(records);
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
    R::fields(record, [&]<typename M, typename... Rules>(const char* key, const M& member, Rules...) {
        if constexpr (!(std::is_same_v<Rules, ReadOnly> || ...))
            out[key] = write(member);
    });
    return out;
}

// Gives a record listing its fields `fromJson` and `toJson`.
template <typename Self> struct Record {
    static Self fromJson(const Json& json) { return record_fields::fromJson<Self>(json, Self::kName); }
    Json toJson() const { return record_fields::toJson(static_cast<const Self&>(*this)); }

    bool operator==(const Record&) const = default;
};

} // namespace record_fields
