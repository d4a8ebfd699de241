#include "model/bus_model.h"

#include "utils/json_qt.h"

namespace {
nlohmann::ordered_json orNull(const std::optional<QString>& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}
} // namespace

nlohmann::ordered_json BusModel::toJson() const
{
    return {{"name", orNull(name)}, {"data", orNull(data)}};
}

nlohmann::ordered_json BusModel2::toJson() const
{
    return {{"text", text}, {"pageName", pageName}};
}
