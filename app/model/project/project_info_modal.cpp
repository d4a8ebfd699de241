#include "model/project/project_info_modal.h"

#include "utils/json_read.h"

using namespace json_read;

ProjectGroupInfo ProjectGroupInfo::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "group");
    return {
        .create_time = text(json, "create_time"),
        .creator = text(json, "creator"),
        .deleted = integer(json, "deleted"),
        .group_id = text(json, "group_id"),
        .id = text(json, "id"),
        .open_id = text(json, "open_id"),
        .ProjectInfo_id = text(json, "ProjectInfo_id"),
        .update_time = text(json, "update_time"),
        .updater = text(json, "updater"),
    };
}

nlohmann::ordered_json ProjectGroupInfo::toJson() const
{
    return {{"create_time", create_time}, {"creator", creator}, {"deleted", deleted}, {"group_id", group_id},
        {"id", id}, {"open_id", open_id}, {"ProjectInfo_id", ProjectInfo_id}, {"update_time", update_time},
        {"updater", updater}};
}

ProjectInfoModal ProjectInfoModal::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "project");
    return {
        .association_knowledge = integer(json, "association_knowledge"),
        .is_creator = integer(json, "is_creator"),
        .expert = object(json, "expert"),
        .createTime = text(json, "create_time"),
        .expert_id = text(json, "expert_id"),
        .creator = text(json, "creator"),
        .deleted = integer(json, "deleted"),
        .description = text(json, "description"),
        .endTime = text(json, "end_time"),
        .delayEndTime = text(json, "delay_end_time"),
        .group = ProjectGroupInfo::fromJson(object(json, "group")),
        .id = text(json, "id"),
        .level = integer(json, "level"),
        .name = text(json, "name"),
        .openId = text(json, "open_id"),
        .path = text(json, "path"),
        .pid = text(json, "pid"),
        .result = text(json, "result"),
        .status = integer(json, "status"),
        .updateTime = text(json, "update_time"),
        .updater = text(json, "updater"),
        .userId = text(json, "user_id"),
        .p_prompt = text(json, "p_prompt"),
        .source = integer(json, "source"),
        .auto_filter = integer(json, "auto_filter"),
    };
}

nlohmann::ordered_json ProjectInfoModal::toJson() const
{
    return {{"association_knowledge", association_knowledge}, {"is_creator", is_creator}, {"expert", expert},
        {"expert_id", expert_id}, {"create_time", createTime}, {"creator", creator}, {"deleted", deleted},
        {"description", description}, {"end_time", endTime}, {"delay_end_time", delayEndTime},
        {"group", group.toJson()}, {"id", id}, {"level", level}, {"name", name}, {"open_id", openId}, {"path", path},
        {"pid", pid}, {"result", result}, {"status", status}, {"update_time", updateTime}, {"updater", updater},
        {"user_id", userId}, {"p_prompt", p_prompt}, {"source", source}, {"auto_filter", auto_filter}};
}
