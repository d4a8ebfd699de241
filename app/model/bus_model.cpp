/*
 * Gives bus messages their JSON forms, with an absent text written as null.
 */
#include "model/bus_model.h"

#include "utils/json_fields.h"
#include "utils/json_qt.h"

namespace {
Json orNull(const std::optional<QString>& text)
{
    return text ? Json(*text) : Json();
}
} // namespace

std::shared_ptr<const Json> BusModel::json() const
{
    // A parsed payload wins over the text; with neither, `value` is itself the null result.
    if (value || !data)
        return value;
    auto parsed = tryParseOutsideJson(data->toStdString());
    return parsed ? std::make_shared<const Json>(std::move(*parsed)) : nullptr;
}

Json BusModel::toJson() const
{
    return {{"name", orNull(name)}, {"data", value ? *value : orNull(data)}};
}

Json BusModel2::toJson() const
{
    return {{"text", text}, {"pageName", pageName}};
}
