#include "model/project/project_modal.h"

ProjectDatum ProjectDatum::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ProjectDatum>(json, "project");
}

nlohmann::ordered_json ProjectDatum::toJson() const
{
    return record_fields::toJson(*this);
}
