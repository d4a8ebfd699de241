// ProjectAPI: session templates ("model" on the server) and saved material sets.
#include "services/api_results.h"
#include "services/project_api.h"

// No co_await appears here, so this is an ordinary function that returns the helper's task after
// moving `query` into the request. The empty array is the fallback for "/data/list", so the caller
// gets a list to walk; silent() means it must not count on a message to the user.
QCoro::Task<Json> ProjectAPI::getModelList(Json query)
{
    return api::typed(
        api::get("/im-p/api/v1/project/p/model/list", std::move(query)).silent(), "/data/list", Json::array());
}

QCoro::Task<bool> ProjectAPI::addModel(Json body)
{
    return api::loggedFlag(api::post("/im-p/api/v1/project/p/model/add", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::updateModel(Json body)
{
    return api::loggedFlag(api::post("/im-p/api/v1/project/p/model/update", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::deleteModel(Json body)
{
    // Ends in flag(), where adding and updating a template go through loggedFlag().
    return api::flag(api::post("/im-p/api/v1/project/p/model/del", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::addCollectModel(Json body)
{
    return api::loggedFlag(api::post("/im-p/api/v1/project/p/kg/collect/add", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::addShareModel(Json body)
{
    return api::loggedFlag(api::post("/im-p/api/v1/project/p/kg/share/add", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::getCollectModelList(Json query)
{
    // Reads like getShareModelList, except that socket() makes this request wait for the socket
    // first.
    return api::typed(api::get("/im-p/api/v1/project/p/kg/collect/list", std::move(query)).silent().socket(),
        "/data/list", Json::array());
}

QCoro::Task<Json> ProjectAPI::getShareModelList(Json query)
{
    return api::typed(
        api::get("/im-p/api/v1/project/p/kg/share/list", std::move(query)).silent(), "/data/list", Json::array());
}

QCoro::Task<bool> ProjectAPI::useCollectModel(Json body)
{
    // The result is a bool, so nothing else in the answer reaches the caller; a view that shows
    // what the set changed has to load that separately.
    return api::flag(api::post("/im-p/api/v1/project/p/kg/collect/use", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::useShareModel(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/kg/share/use", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::deleteCollectModel(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/kg/collect/del", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::deleteShareModel(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/kg/share/del", std::move(body)));
}
