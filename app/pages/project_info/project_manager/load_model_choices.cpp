#include "pages/project_info/project_manager/load_model_choices.h"

#include "services/project_material_api.h"

#include <exception>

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
