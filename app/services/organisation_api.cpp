/*
 * Keeps departments and posts in two parallel sets of four operations. Listing and adding turn the
 * reply into a model record, while editing and removing give back the server's code for the caller
 * to judge. No state is kept, so a page has to list again to see a change.
 */
#include "services/organisation_api.h"

#include "services/api_results.h"

using api::get;
using api::post;

QCoro::Task<DeparMents> DepartMentAPI::getDeparMents(Json map)
{
    return api::record<DeparMents>(get(QStringLiteral("/app/sys/dept/list"), std::move(map)));
}

QCoro::Task<AddDeparMentModel> DepartMentAPI::addDeparMents(Json map)
{
    return api::record<AddDeparMentModel>(post(QStringLiteral("/app/sys/dept/add"), std::move(map)));
}

QCoro::Task<qint64> DepartMentAPI::updateName(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/dept/edit"), std::move(map)));
}

QCoro::Task<qint64> DepartMentAPI::removeDeparMent(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/dept/del"), std::move(map)));
}

QCoro::Task<JobsModel> JobsAPI::getList(Json map)
{
    return api::record<JobsModel>(get(QStringLiteral("/app/sys/post/list"), std::move(map)));
}

QCoro::Task<AddJobModel> JobsAPI::add(Json map)
{
    return api::record<AddJobModel>(post(QStringLiteral("/app/sys/post/add"), std::move(map)));
}

QCoro::Task<qint64> JobsAPI::update(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/post/edit"), std::move(map)));
}

// Nothing converts the map on its way: posts are removed by integer ids and departments by text
// ids, so a body built for one does not fit the other.
QCoro::Task<qint64> JobsAPI::remove(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/post/del"), std::move(map)));
}
