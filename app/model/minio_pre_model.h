// The pre-signed upload form that the application server hands out for one new object: where to
// post it (`url`) and its fields (`form_data`, among them the object's `key`). Plain value.
#pragma once

#include "utils/json.h"
#include <QString>

struct MinioPreModel {
    QString url;
    Json form_data = Json::object(); // the fields, in order

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static MinioPreModel fromJson(const Json& json);
    // {"url", "form_data"}.
    Json toJson() const;

    bool operator==(const MinioPreModel&) const = default;
};
