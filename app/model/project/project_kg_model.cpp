/*
 * Members are std::optional, so reading keeps an absent "deleted" distinct from 0.
 */
#include "model/project/project_kg_model.h"

ProjectKgModel ProjectKgModel::fromJson(const Json& json)
{
    return record_fields::fromJson<ProjectKgModel>(json, "knowledge entry");
}

Json ProjectKgModel::toJson() const
{
    return record_fields::toJson(*this);
}
