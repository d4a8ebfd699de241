#include "pages/project_info/project_manager/models/models.h"

Model Model::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<Model>(json, "model");
}

nlohmann::ordered_json Model::toJson() const
{
    return record_fields::toJson(*this);
}

Models Models::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<Models>(json, "models");
}

nlohmann::ordered_json Models::toJson() const
{
    return record_fields::toJson(*this);
}
