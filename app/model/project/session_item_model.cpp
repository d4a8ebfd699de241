#include "model/project/session_item_model.h"

SessionItemModel SessionItemModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<SessionItemModel>(json, "session");
}

nlohmann::ordered_json SessionItemModel::toJson() const
{
    return record_fields::toJson(*this);
}

SessionListModel SessionListModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<SessionListModel>(json, "sessions");
}

nlohmann::ordered_json SessionListModel::toJson() const
{
    return record_fields::toJson(*this);
}
