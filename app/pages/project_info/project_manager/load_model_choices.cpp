/*
 * Fetches the models and experts a composer offers and folds a failed request into an empty
 * result, so callers need no handler for it. The loaded choices then go through takeModelChoices,
 * after which defaultModel2 can answer.
 */
#include "pages/project_info/project_manager/load_model_choices.h"

#include "components/chat_engine/answer_source_model.h"
#include "services/project_material_api.h"

#include <exception>

QCoro::Task<ModelChoices> loadModelChoices(QString projectId)
{
    Json query{{"project_id", projectId}};
    try {
        const Models models = co_await ProjectMaterialAPI::getModels(std::move(query));
        co_return models.choices();
    } catch (const std::exception&) {
        co_return ModelChoices{};
    }
}

QCoro::Task<std::optional<Json>> loadExpertList()
{
    Json query{{"name", ""}, {"page", 1}, {"page_size", 999999999}};
    Json answer;
    try {
        answer = co_await ProjectMaterialAPI::getExpertsInfo(std::move(query));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // A reply without "code" reads as null, which differs from 0, so it counts as refused.
    if (answer.value("code", Json()) != 0)
        co_return std::nullopt;
    const auto data = answer.value("data", Json::object());
    // The entries may sit under "list" in an object or be "data" itself.
    co_return answer_source::expertList(data.is_object() ? data.value("list", Json()) : data);
}

void ComposerModels::takeModelChoices(const ModelChoices& choices)
{
    modelList = choices.offered;
    generalModel = choices.general.value_or(generalModel);
    writingModel = choices.writing.value_or(writingModel);
}

QString ComposerModels::defaultModel2() const
{
    return modelList.isEmpty() ? QString() : writingModel.value;
}
