/*
 * Reads and writes model records through the shared field helpers, loads a project's models and
 * sorts them into the roles a composer needs.
 */
#include "pages/project_info/project_manager/models/models.h"

#include "services/project_material_api.h"

#include <exception>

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

QCoro::Task<ModelChoices> loadModelChoices(QString projectId)
{
    nlohmann::ordered_json query{{"project_id", projectId}};
    try {
        const Models models = co_await ProjectMaterialAPI::getModels(std::move(query));
        co_return models.choices();
    } catch (const std::exception&) {
        co_return ModelChoices{};
    }
}

// One pass in server order, with the three flags judged separately, so a model that is not offered
// can still be the general one. The last match wins: if the first and third models both have
// reasoning 1, the third becomes general.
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
