// Lists of records inside server JSON: each element must be a JSON object and is read with the
// element type's `fromJson` (an error names the element, e.g. "children[2].code"); written back
// with its `toJson`.
#pragma once

#include "utils/json_read.h"

#include <QList>

namespace record_list {

// The list under `key`; a missing key or null gives an empty list.
template <typename R> QList<R> read(const Json& object, const char* key)
{
    return JsonFieldReader(object).records<R>(key).value_or(QList<R>());
}

// The list under `key`, which must be there: a missing key or null fails too.
template <typename R> QList<R> require(const Json& object, const char* key)
{
    auto list = JsonFieldReader(object).records<R>(key);
    if (!list)
        throw JsonReadError::wrongType(key, "数组", json_read::field(object, key));
    return *std::move(list);
}

template <typename R> Json write(const QList<R>& records)
{
    Json out = Json::array();
    for (const R& record : records)
        out.push_back(record.toJson());
    return out;
}

} // namespace record_list
