#include "model/project/project_kg_model.h"

ProjectKgModel ProjectKgModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ProjectKgModel>(json, "knowledge entry");
}

nlohmann::ordered_json ProjectKgModel::toJson() const
{
    return record_fields::toJson(*this);
}
