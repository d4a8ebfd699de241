#include "model/project/project_kg_model.h"

#include "utils/json_read.h"

using namespace json_read;

namespace {

std::optional<qint64> optionalInteger(const nlohmann::ordered_json& json, const std::string& key)
{
    if (field(json, key).is_null())
        return std::nullopt;
    return integer(json, key);
}

template <typename T> nlohmann::ordered_json orNull(const std::optional<T>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

} // namespace

ProjectKgModel ProjectKgModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "knowledge entry");
    return {optionalText(json, "content"), optionalText(json, "create_time"), optionalText(json, "creator"),
        optionalInteger(json, "deleted"), optionalText(json, "id"), optionalText(json, "open_id"),
        optionalText(json, "project_id"), optionalText(json, "type"), optionalText(json, "update_time"),
        optionalText(json, "updater")};
}

nlohmann::ordered_json ProjectKgModel::toJson() const
{
    return {{"content", orNull(content)}, {"create_time", orNull(create_time)}, {"creator", orNull(creator)},
        {"deleted", orNull(deleted)}, {"id", orNull(id)}, {"open_id", orNull(open_id)},
        {"project_id", orNull(project_id)}, {"type", orNull(type)}, {"update_time", orNull(update_time)},
        {"updater", orNull(updater)}};
}
