/*
 * A session list reads and writes its elements through SessionItemModel; its "data" is required,
 * so a missing list throws instead of reading as empty.
 */
#include "model/project/session_item_model.h"

SessionItemModel SessionItemModel::fromJson(const Json& json)
{
    return record_fields::fromJson<SessionItemModel>(json, "session");
}

Json SessionItemModel::toJson() const
{
    return record_fields::toJson(*this);
}

SessionListModel SessionListModel::fromJson(const Json& json)
{
    return record_fields::fromJson<SessionListModel>(json, "sessions");
}

Json SessionListModel::toJson() const
{
    return record_fields::toJson(*this);
}
