/*
 * Each record hands its own field list to the record_fields templates, so reading or writing an
 * AiMsgListModal runs the Clock and History functions here for every list element.
 */
#include "model/project/ai_msg_list_modal.h"

History History::fromJson(const Json& json)
{
    return record_fields::fromJson<History>(json, "history");
}

Json History::toJson() const
{
    return record_fields::toJson(*this);
}

Clock Clock::fromJson(const Json& json)
{
    return record_fields::fromJson<Clock>(json, "clock");
}

Json Clock::toJson() const
{
    return record_fields::toJson(*this);
}

AiMsgListModal AiMsgListModal::fromJson(const Json& json)
{
    return record_fields::fromJson<AiMsgListModal>(json, "AI notices");
}

Json AiMsgListModal::toJson() const
{
    return record_fields::toJson(*this);
}
