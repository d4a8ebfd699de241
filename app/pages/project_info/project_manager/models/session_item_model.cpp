/*
 * Converts AI sessions and lists of them to and from JSON, checking for an object before any field
 * is read. The list form wraps its records in a "data" array both ways.
 */
#include "pages/project_info/project_manager/models/session_item_model.h"

#include "model/record_list.h"

using namespace json_read;

SessionItemModel SessionItemModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "session");
    // The names must stay in the struct's declaration order, although the writer below uses
    // another order for its keys.
    return {
        .id = text(json, "id"),
        .prompt = text(json, "prompt"),
        .name = text(json, "name"),
        .create_time = text(json, "create_time"),
        .project_p_model_id = text(json, "project_p_model_id"),
        .collect = integer(json, "collect"),
        .project_p_model = object(json, "project_p_model"),
    };
}

nlohmann::ordered_json SessionItemModel::toJson() const
{
    return {{"id", id}, {"prompt", prompt}, {"name", name}, {"create_time", create_time}, {"collect", collect},
        {"project_p_model", project_p_model}, {"project_p_model_id", project_p_model_id}};
}

SessionListModel SessionListModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "sessions");
    return {record_list::require<SessionItemModel>(json, "data")};
}

nlohmann::ordered_json SessionListModel::toJson() const
{
    return {{"data", record_list::write(data)}};
}
