/*
 * Converts messages and message lists to and from JSON through `record_fields`; the keys come from
 * each struct's `fields`, so change them there.
 */
#include "components/chat_engine/chat_item_model.h"

ChatItemModel ChatItemModel::fromJson(const Json& json)
{
    return record_fields::fromJson<ChatItemModel>(json, "chat message");
}

Json ChatItemModel::toJson() const
{
    return record_fields::toJson(*this);
}

ChatItemListModel ChatItemListModel::fromJson(const Json& json)
{
    return record_fields::fromJson<ChatItemListModel>(json, "chat messages");
}

Json ChatItemListModel::toJson() const
{
    return record_fields::toJson(*this);
}
