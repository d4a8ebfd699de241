// The pre-signed upload form that the application server hands out for one new object: where to
// post it (`url`) and its fields (`form_data`, among them the object's `key`). Plain value.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

struct MinioPreModel {
    QString url;
    nlohmann::ordered_json form_data = nlohmann::ordered_json::object(); // the fields, in order

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static MinioPreModel fromJson(const nlohmann::ordered_json& json);
    // {"url", "form_data"}.
    nlohmann::ordered_json toJson() const;

    bool operator==(const MinioPreModel&) const = default;
};
