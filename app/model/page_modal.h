// One page of rows as the server sends it: {"data": [rows], "total": count of all pages}.
// `data` must be a list of objects (a missing one fails the reading); a missing `total` is 0.
// The value made without arguments is the empty page. A plain value.
#pragma once

#include "model/record_list.h"

template <typename Row> struct PageModal {
    QList<Row> data;
    qint64 total = 0;

    static PageModal fromJson(const Json& json)
    {
        json_read::requireObject(json, "page");
        return {record_list::require<Row>(json, "data"), json_read::integer(json, "total")};
    }

    Json toJson() const { return {{"data", record_list::write(data)}, {"total", total}}; }

    bool operator==(const PageModal&) const = default;
};
