#include "pages/project_info/project_manager/models/models.h"

#include "model/record_list.h"

using namespace json_read;

namespace {

// A flag of the model record: 1 when missing or null.
qint64 flagOrOne(const nlohmann::ordered_json& json, const std::string& key)
{
    return field(json, key).is_null() ? 1 : integer(json, key);
}

} // namespace

Model Model::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "model");
    return {text(json, "value"), text(json, "label"), text(json, "content"), flagOrOne(json, "visible"),
        flagOrOne(json, "reasoning"), flagOrOne(json, "instructions")};
}

nlohmann::ordered_json Model::toJson() const
{
    return {{"value", value}, {"label", label}, {"content", content}, {"visible", visible}, {"reasoning", reasoning},
        {"instructions", instructions}};
}

Models Models::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "models");
    return {record_list::require<Model>(json, "data")};
}

nlohmann::ordered_json Models::toJson() const
{
    return {{"data", record_list::write(data)}};
}
