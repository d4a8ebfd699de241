/*
 * Both directions walk ProjectDatum::fields, which maps snake_case keys to the members.
 */
#include "model/project/project_modal.h"

ProjectDatum ProjectDatum::fromJson(const Json& json)
{
    return record_fields::fromJson<ProjectDatum>(json, "project");
}

Json ProjectDatum::toJson() const
{
    return record_fields::toJson(*this);
}
