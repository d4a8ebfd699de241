// Lists of records inside server JSON: each element must be a JSON object and is read with the
// element type's `fromJson` (which fails on anything else) and written back with its `toJson`.
#pragma once

#include "utils/json_read.h"

#include <QList>

namespace record_list {

using Json = nlohmann::ordered_json;

// Every element of `items` (a JSON list) read with R::fromJson, in order.
template <typename R> QList<R> items(const Json& items)
{
    QList<R> out;
    out.reserve(qsizetype(items.size()));
    for (const Json& item : items)
        out.append(R::fromJson(item));
    return out;
}

// The list under `key`; a missing key or null gives an empty list.
template <typename R> QList<R> read(const Json& object, const std::string& key)
{
    return items<R>(json_read::array(object, key));
}

// The list under `key`, which must be there: a missing key or null fails like a wrong type.
template <typename R> QList<R> require(const Json& object, const std::string& key)
{
    const Json& value = json_read::field(object, key);
    if (!value.is_array())
        throw JsonReadError("\"" + key + "\" should be a list, not " + value.type_name());
    return items<R>(value);
}

template <typename R> Json write(const QList<R>& records)
{
    Json out = Json::array();
    for (const R& record : records)
        out.push_back(record.toJson());
    return out;
}

} // namespace record_list
