/*
 * Converts models to and from JSON through their field lists, and picks from a list what a chat
 * offers.
 */
#include "model/project/models.h"

Model Model::fromJson(const Json& json)
{
    return record_fields::fromJson<Model>(json, "model");
}

Json Model::toJson() const
{
    return record_fields::toJson(*this);
}

Models Models::fromJson(const Json& json)
{
    return record_fields::fromJson<Models>(json, "models");
}

Json Models::toJson() const
{
    return record_fields::toJson(*this);
}

ModelChoices Models::choices() const
{
    ModelChoices choices;
    for (const Model& model : data) {
        if (model.visible == 1)
            choices.offered.append(model);
        // Independent of `visible`: a hidden model can still be picked. Each later match replaces
        // the earlier one, and flags missing in the JSON count as 1.
        if (model.reasoning == 1)
            choices.general = model;
        if (model.instructions == 1)
            choices.writing = model;
    }
    return choices;
}
