// ProjectMaterialAPI: project material and the workspace's sessions.
#include "services/project_material_api.h"

#include "services/api_results.h"
#include "utils/json_read.h"

QCoro::Task<Json> ProjectMaterialAPI::createProjectMaterial(Json body)
{
    // Hands back the answer as Json instead of a flag, so the caller has to look at the outcome
    // itself.
    return api::envelope(api::post("/im-p/api/v1/project/pkg/create", std::move(body)).socket());
}

QCoro::Task<bool> ProjectMaterialAPI::delProjectMaterial(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/pkg/del", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::updateFileName(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/pkg/update_name", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::getProjectMaterialMutilList(Json query)
{
    // The fallback is an object, unlike the arrays of the template lists: callers look up members
    // by key here.
    return api::typed(api::get("/im-p/api/v1/project/pkg/list_obj", std::move(query)), "/data", Json::object());
}

QCoro::Task<Json> ProjectMaterialAPI::getThread(Json query)
{
    return api::typed(api::get("/im-p/api/v1/project/pkg/thread", std::move(query)), "/data", Json::object());
}

QCoro::Task<bool> ProjectMaterialAPI::changeActive(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/update_kg_active", std::move(body)));
}

QCoro::Task<PMaterialModal> ProjectMaterialAPI::getProjectMaterialUsed(Json body)
{
    // A read despite being a POST: the statistics come back as a record and the parameters travel
    // in the body.
    return api::record<PMaterialModal>(api::post("/im-p/api/v1/project/p/statistics", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::content_to_kg(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/content_to_kg", std::move(body)));
}

QCoro::Task<SessionListModel> ProjectMaterialAPI::getSessionList(Json query)
{
    return api::record<SessionListModel>(api::get("/im-p/api/v1/project/p/list", std::move(query)));
}

QCoro::Task<qint64> ProjectMaterialAPI::addSession(Json body)
{
    // The fallback 0 stands for a refusal and the lambda reads an accepted answer. With "code" 0
    // and "data" {"project_p_id": 57} the result is 57, so callers must test for 0 before using it
    // as a session id.
    return api::answer<qint64>(api::post("/im-p/api/v1/project/p/create", std::move(body)), 0,
        [](const api::Envelope& answer) { return json_read::integer(answer.data(), "project_p_id"); });
}

QCoro::Task<bool> ProjectMaterialAPI::updateSession(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/update", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::delSession(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/delete", std::move(body)));
}

QCoro::Task<bool> ProjectMaterialAPI::collecSession(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/collect", std::move(body)));
}

QCoro::Task<ChatItemListModel> ProjectMaterialAPI::getHistoryList(Json query)
{
    return api::record<ChatItemListModel>(api::get("/im-p/api/v1/project/p/history", std::move(query)));
}

// This endpoint answers the list directly in "data": the record is read from the whole answer.
QCoro::Task<ChatItemListModel> ProjectMaterialAPI::switchHistoryList(Json query)
{
    // The empty path selects the answer itself. For {"data": [a, b]} the record is built from the
    // object that holds "data"; pointing at "/data" would hand it the bare array.
    return api::recordAt<ChatItemListModel>(api::get("/im-p/api/v1/project/p/switch", std::move(query)), "");
}

QCoro::Task<Json> ProjectMaterialAPI::getFileCodeList(Json query)
{
    // This endpoint's "data" is itself the list, hence the array fallback where getThread has an
    // object.
    return api::typed(api::get("/im-p/api/v1/project/p/history/code", std::move(query)), "/data", Json::array());
}

QCoro::Task<Json> ProjectMaterialAPI::chatOrExpert(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/project/p/chat_or_expert", std::move(body)));
}

QCoro::Task<Json> ProjectMaterialAPI::switchExpertPost(Json body)
{
    // silent() keeps a refusal from being shown, so telling the user is left to the caller, which
    // has the returned answer to go by. chatOrExpert leaves the message on.
    return api::envelope(api::post("/im-p/api/v1/project/p/expert_switch", std::move(body)).silent());
}

QCoro::Task<Models> ProjectMaterialAPI::getModels(Json query)
{
    // Built from the whole answer, as in switchHistoryList; a change to how Models is decoded has
    // to keep expecting the outer object.
    return api::recordAt<Models>(api::get("/im-p/api/v1/project/p/model", std::move(query)), "");
}
