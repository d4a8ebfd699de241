// The records that hold one list of JSON objects under "list", taken unchanged (the pages read the
// entries themselves). They share one reader and one writer: {"list": [...]}. A missing list is an
// empty one; a `list` that is not a list fails the reading.
#pragma once

#include "utils/json_read.h"

#include <nlohmann/json.hpp>

// The "list" of `json`, which must be an object.
nlohmann::ordered_json readListKey(const nlohmann::ordered_json& json, const char* what);

template <typename Self> struct ListModel {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();

    static Self fromJson(const nlohmann::ordered_json& json)
    {
        Self record;
        record.list = readListKey(json, Self::kName);
        return record;
    }

    nlohmann::ordered_json toJson() const { return {{"list", list}}; }

    bool operator==(const ListModel&) const = default;
};
