/*
 * Converts the message to and from JSON through record_fields, and builds the greeting by setting
 * content over the other fields' defaults.
 */
#include "components/chat_engine/sheet_chat_item_model.h"

SheetChatItemModel SheetChatItemModel::fromJson(const Json& json)
{
    return record_fields::fromJson<SheetChatItemModel>(json, "spreadsheet message");
}

Json SheetChatItemModel::toJson() const
{
    return record_fields::toJson(*this);
}

SheetChatItemModel SheetChatItemModel::greeting()
{
    return SheetChatItemModel{.content = Json{{"content", "你好，请输入项目建设内容！"}}};
}
