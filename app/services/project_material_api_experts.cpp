// ProjectMaterialAPI: experts, outline experts and the AI model settings.
#include "services/api_results.h"
#include "services/project_material_api.h"

QCoro::Task<Json> ProjectMaterialAPI::getExpertsInfo(Json query)
{
    return api::envelope(api::get("/im-p/api/v1/expert/list", std::move(query)));
}

QCoro::Task<Json> ProjectMaterialAPI::addExpert(Json body)
{
    // The administrator grant "power_uuid" is neither added nor checked here: the caller must have
    // put it in `body` before the call. The same holds for updating and deleting an expert.
    return api::envelope(api::post("/im-p/api/v1/expert/add", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::updateExpert(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/expert/update", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::delExpert(Json body)
{
    // Reduced to a bool, while adding and updating return the answer as Json.
    return api::flag(api::post("/im-p/api/v1/expert/delete", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::getExpertMaterialMutilList(Json query)
{
    return api::typed(api::get("/im-p/api/v1/expert/kg/obj", std::move(query)), "/data", Json::object());
}

QCoro::Task<bool> ProjectMaterialAPI::updateExpertsFileName(Json body)
{
    return api::flag(api::post("/im-p/api/v1/expert/kg/update", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::delExpertMaterial(Json body)
{
    // Removes material belonging to an expert; the expert itself goes through delExpert.
    return api::flag(api::post("/im-p/api/v1/expert/kg/delete", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::getOutlineExpertsInfo(Json query)
{
    // From here the outline experts repeat the expert operations under "/outline_expert", with the
    // same result shapes. A change to one set usually needs its twin in the other.
    return api::envelope(api::get("/im-p/api/v1/outline_expert/list", std::move(query)));
}

QCoro::Task<Json> ProjectMaterialAPI::addOutlineExpert(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/outline_expert/add", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::updatOutlineExpert(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/outline_expert/update", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::delOutlineExpert(Json body)
{
    return api::flag(api::post("/im-p/api/v1/outline_expert/delete", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::getOutlineExpertMaterialMutilList(Json query)
{
    return api::typed(api::get("/im-p/api/v1/outline_expert/kg/obj", std::move(query)), "/data", Json::object());
}

QCoro::Task<bool> ProjectMaterialAPI::updateOutlineExpertsFileName(Json body)
{
    return api::flag(api::post("/im-p/api/v1/outline_expert/kg/update", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::delOutlineExpertMaterial(Json body)
{
    return api::flag(api::post("/im-p/api/v1/outline_expert/kg/delete", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::verifyPwd(Json body)
{
    // The result can be empty, so the caller must require a positive sign of success in it and not
    // take the mere end of the request as a verified password.
    return api::envelopeOrEmpty(api::post("/im-p/api/v1/setting/verify", std::move(body)));
}

QCoro::Task<std::optional<Json>> ProjectMaterialAPI::getModelsInfo(Json body)
{
    // The optional separates two cases that an empty object alone would merge: std::nullopt for a
    // refusal, and a value, possibly {}, for an accepted answer.
    return api::answer<std::optional<Json>>(
        api::post("/im-p/api/v1/setting/info", std::move(body)), std::nullopt, [](const api::Envelope& envelope) {
            // Takes just the inner setting: "data" {"config": {"a": 1}} gives {"a": 1}. The
            // optional type is spelled out so that the lambda's result matches the type of the
            // std::nullopt fallback's answer.
            return std::optional<Json>(api::typedAt(envelope, "/data/config", Json::object()));
        });
}

QCoro::Task<bool> ProjectMaterialAPI::modelInfoUpdate(Json body)
{
    // Reports success alone; the setting as stored has to be read again with getModelsInfo.
    return api::flag(api::post("/im-p/api/v1/setting/update", std::move(body)));
}
