#include "model/project/models.h"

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

ModelChoices Models::choices() const
{
    ModelChoices choices;
    for (const Model& model : data) {
        if (model.visible == 1)
            choices.offered.append(model);
        if (model.reasoning == 1)
            choices.general = model;
        if (model.instructions == 1)
            choices.writing = model;
    }
    return choices;
}
