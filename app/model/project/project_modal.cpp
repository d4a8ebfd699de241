#include "model/project/project_modal.h"

#include "utils/json_read.h"

using namespace json_read;

ProjectDatum ProjectDatum::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "project");
    return {
        .creator = text(json, "creator"),
        .description = text(json, "description"),
        .endTime = text(json, "end_time"),
        .delayEndTime = text(json, "delay_end_time"),
        .id = text(json, "id"),
        .level = integer(json, "level"),
        .name = text(json, "name"),
        .openId = text(json, "open_id"),
        .pid = text(json, "pid"),
        .status = integer(json, "status"),
        .userId = text(json, "user_id"),
        .isCreator = integer(json, "is_creator"),
        .isTop = integer(json, "is_top"),
        .userName = text(json, "user_name"),
        .progress = text(json, "progress"),
    };
}

nlohmann::ordered_json ProjectDatum::toJson() const
{
    return {{"creator", creator}, {"description", description}, {"end_time", endTime}, {"delay_end_time", delayEndTime},
        {"id", id}, {"level", level}, {"name", name}, {"open_id", openId}, {"pid", pid}, {"status", status},
        {"user_id", userId}, {"is_creator", isCreator}, {"is_top", isTop}, {"user_name", userName},
        {"progress", progress}};
}
