#include "model/project/ai_msg_list_modal.h"

History History::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<History>(json, "history");
}

nlohmann::ordered_json History::toJson() const
{
    return record_fields::toJson(*this);
}

Clock Clock::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<Clock>(json, "clock");
}

nlohmann::ordered_json Clock::toJson() const
{
    return record_fields::toJson(*this);
}

AiMsgListModal AiMsgListModal::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<AiMsgListModal>(json, "AI notices");
}

nlohmann::ordered_json AiMsgListModal::toJson() const
{
    return record_fields::toJson(*this);
}
