/*
 * Sends each caller's map to the server and turns the reply into a list, a flag, a number or an
 * object, with a fallback for a refused request. All four calls are silent, so a caller that wants
 * to report a failure must do it itself.
 */
#include "services/follow_api.h"

#include "model/record_fields.h"
#include "services/api_results.h"

using api::get;
using api::post;

QCoro::Task<Json> ProjectFollowAPI::list(Json map)
{
    return api::typed(
        get(QStringLiteral("/im-p/api/v1/project_follow/list"), std::move(map)).silent(), "/data", Json::array());
}

QCoro::Task<bool> ProjectFollowAPI::add(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/project_follow/create"), std::move(map)).silent());
}

QCoro::Task<double> ProjectFollowAPI::progress(Json map)
{
    // A missing "data" becomes JSON null here, which decimalOf turns into no value and the last
    // line into 0.0; "37.5" and 37.5 both give 37.5.
    const Json data = co_await api::value(
        get(QStringLiteral("/im-p/api/v1/project_follow/percent"), std::move(map)).silent(), "/data", nullptr);
    co_return record_fields::decimalOf(data).value_or(0.0);
}

QCoro::Task<Json> StatisticsAPI::projectGraph(Json map)
{
    return api::typedOrEmpty(
        get(QStringLiteral("/im-p/api/v1/statistics/project"), std::move(map)).silent().closesBusy(), "/data",
        Json::object());
}
