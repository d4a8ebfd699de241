/*
 * A project nests its group: reading calls the group's fromJson, with an empty object when the key
 * is missing, and writing calls its toJson.
 */
#include "model/project/project_info_modal.h"

ProjectGroupInfo ProjectGroupInfo::fromJson(const Json& json)
{
    return record_fields::fromJson<ProjectGroupInfo>(json, "group");
}

Json ProjectGroupInfo::toJson() const
{
    return record_fields::toJson(*this);
}

ProjectInfoModal ProjectInfoModal::fromJson(const Json& json)
{
    return record_fields::fromJson<ProjectInfoModal>(json, "project");
}

Json ProjectInfoModal::toJson() const
{
    return record_fields::toJson(*this);
}
