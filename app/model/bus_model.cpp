#include "model/bus_model.h"

#include "utils/json_fields.h"
#include "utils/json_qt.h"

namespace {
nlohmann::ordered_json orNull(const std::optional<QString>& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}
} // namespace

std::shared_ptr<const nlohmann::ordered_json> BusModel::json() const
{
    if (value || !data)
        return value;
    auto parsed = tryParseOutsideJson(data->toStdString());
    return parsed ? std::make_shared<const nlohmann::ordered_json>(std::move(*parsed)) : nullptr;
}

nlohmann::ordered_json BusModel::toJson() const
{
    return {{"name", orNull(name)}, {"data", value ? *value : orNull(data)}};
}

nlohmann::ordered_json BusModel2::toJson() const
{
    return {{"text", text}, {"pageName", pageName}};
}
