// The records that hold one list of JSON objects under "list", taken unchanged (the pages read the
// entries themselves). They share one reader and one writer: {"list": [...]}. A missing list is an
// empty one; a `list` that is not a list fails the reading.
#pragma once

#include "utils/json_read.h"

#include "utils/json.h"

// The "list" of `json`, which must be an object.
Json readListKey(const Json& json, const char* what);

template <typename Self> struct ListModel {
    Json list = Json::array();

    static Self fromJson(const Json& json)
    {
        Self record;
        record.list = readListKey(json, Self::kName);
        return record;
    }

    Json toJson() const { return {{"list", list}}; }

    bool operator==(const ListModel&) const = default;
};
