#include "components/chat_engine/chat_item_model.h"

ChatItemModel ChatItemModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ChatItemModel>(json, "chat message");
}

nlohmann::ordered_json ChatItemModel::toJson() const
{
    return record_fields::toJson(*this);
}

ChatItemListModel ChatItemListModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ChatItemListModel>(json, "chat messages");
}

nlohmann::ordered_json ChatItemListModel::toJson() const
{
    return record_fields::toJson(*this);
}
