#include "model/project/project_info_modal.h"

ProjectGroupInfo ProjectGroupInfo::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ProjectGroupInfo>(json, "group");
}

nlohmann::ordered_json ProjectGroupInfo::toJson() const
{
    return record_fields::toJson(*this);
}

ProjectInfoModal ProjectInfoModal::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ProjectInfoModal>(json, "project");
}

nlohmann::ordered_json ProjectInfoModal::toJson() const
{
    return record_fields::toJson(*this);
}
