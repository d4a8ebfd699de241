/*
 * Converts conversation messages and lists of them to and from JSON. Reading first insists on an
 * object and then takes each field through a typed reader, while writing puts out all fields,
 * whatever their value.
 */
#include "pages/project_info/project_manager/models/chat_item_model.h"

#include "model/record_list.h"

using namespace json_read;

ChatItemModel ChatItemModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "chat message");
    // Designated initialisers must follow the declaration order of the struct, so a new field
    // needs the same position in both places.
    return {
        .id = text(json, "id"),
        .answer_type = integer(json, "answer_type"),
        .role = text(json, "role"),
        .think = text(json, "think"),
        .content = object(json, "content"),
        .ex = text(json, "ex"),
        .path = text(json, "path"),
        .edit = flag(json, "edit"),
        .pid = text(json, "pid"),
        .level_ids = text(json, "level_ids"),
        .expert_ids = array(json, "expert_ids"),
        .expert_info = array(json, "expert_info"),
        .expert_msgs = array(json, "expert_msgs"),
    };
}

nlohmann::ordered_json ChatItemModel::toJson() const
{
    // The ordered JSON type keeps this sequence in the output, which here puts "content" before
    // "think".
    return {{"id", id}, {"answer_type", answer_type}, {"role", role}, {"content", content}, {"think", think},
        {"ex", ex}, {"path", path}, {"edit", edit}, {"pid", pid}, {"level_ids", level_ids}, {"expert_ids", expert_ids},
        {"expert_info", expert_info}, {"expert_msgs", expert_msgs}};
}

ChatItemListModel ChatItemListModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "chat messages");
    return {record_list::require<ChatItemModel>(json, "data")};
}

nlohmann::ordered_json ChatItemListModel::toJson() const
{
    return {{"data", record_list::write(data)}};
}
