// Lets nlohmann JSON values hold QString directly: `json j = text;` and `j.get<QString>()`
// (which throws nlohmann::json::type_error when the value is not a string), and JSON as text.
#pragma once

#include "utils/json.h"
#include <QString>

namespace nlohmann {
template <> struct adl_serializer<QString> {
    template <typename Json> static void to_json(Json& json, const QString& text) { json = text.toStdString(); }
    template <typename Json> static void from_json(const Json& json, QString& text)
    {
        text = QString::fromStdString(json.template get<std::string>());
    }
};
} // namespace nlohmann

// `value` as compact JSON text; never throws (invalid UTF-8 is replaced).
template <typename Json> QString jsonText(const Json& value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
