#include "model/project/ai_msg_list_modal.h"

#include "model/record_list.h"

using namespace json_read;

History History::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "history");
    return {text(json, "due_date"), text(json, "id"), text(json, "start_date"), integer(json, "status"),
        text(json, "task_id"), text(json, "task_name")};
}

nlohmann::ordered_json History::toJson() const
{
    return {{"due_date", due_date}, {"id", id}, {"start_date", start_date}, {"status", status}, {"task_id", task_id},
        {"task_name", task_name}};
}

Clock Clock::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "clock");
    return {text(json, "desc"), text(json, "id"), integer(json, "status"), text(json, "task_id"), text(json, "time")};
}

nlohmann::ordered_json Clock::toJson() const
{
    return {{"desc", desc}, {"id", id}, {"status", status}, {"task_id", task_id}, {"time", time}};
}

AiMsgListModal AiMsgListModal::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "AI notices");
    return {record_list::read<Clock>(json, "clocks"), record_list::read<History>(json, "histories"), text(json, "id"),
        text(json, "name"), text(json, "user_id")};
}

nlohmann::ordered_json AiMsgListModal::toJson() const
{
    return {{"clocks", record_list::write(clocks)}, {"histories", record_list::write(histories)}, {"id", id},
        {"name", name}, {"user_id", user_id}};
}
