/*
 * Turns task, task group and member operations into single requests, and their answers into a
 * record, a flag, a server code or plain Json. The map is taken by value and moved into the
 * request, so no state is shared between calls. Task and member lists and changes name a busy
 * text, the two detail reads are silent, and the task group requests do neither.
 */
#include "services/task_api.h"

#include "services/api_results.h"

using api::get;
using api::post;

namespace {

const QString kSubmitting = QStringLiteral("提交中...");
const QString kDeleting = QStringLiteral("删除中...");

} // namespace

QCoro::Task<TaskModal> TaskAPI::list(Json map)
{
    return api::record<TaskModal>(get(QStringLiteral("/im-p/api/v1/task/list"), std::move(map)).busy(api::kLoading));
}

QCoro::Task<bool> TaskAPI::add(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task/add"), std::move(map)).busy(kSubmitting));
}

QCoro::Task<bool> TaskAPI::edit(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task/edit"), std::move(map)).busy(kSubmitting));
}

QCoro::Task<bool> TaskAPI::delete_(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task/del"), std::move(map)).busy(kDeleting));
}

QCoro::Task<bool> TaskAPI::complete(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task/complete"), std::move(map)).busy(kSubmitting));
}

QCoro::Task<bool> TaskAPI::delay(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task/delay"), std::move(map)).busy(kSubmitting));
}

QCoro::Task<Json> TaskAPI::detail(Json map)
{
    // An empty object means that there is no task to show, so callers must check for it before
    // reading fields. The request opens no busy indicator of its own, yet closes one left by
    // earlier work.
    return api::typedOrEmpty(
        get(QStringLiteral("/im-p/api/v1/task/info"), std::move(map)).silent().closesBusy(), "/data", Json::object());
}

QCoro::Task<Jobs> TaskGroupAPI::getList(Json map)
{
    return api::record<Jobs>(get(QStringLiteral("/app/sys/task_user/list"), std::move(map)));
}

QCoro::Task<Jobs> TaskGroupAPI::getMembers(Json map)
{
    // Yields the same record type as getList, so the users to pick from and those already in the
    // group can be handled by the same code.
    return api::record<Jobs>(get(QStringLiteral("/app/sys/user/dept_users"), std::move(map)));
}

QCoro::Task<qint64> TaskGroupAPI::add(Json map)
{
    // The code is passed on as a number, and 0 means success. Testing it like the bool of
    // TaskAPI::add would turn the meaning round: compare it with 0.
    return api::code(post(QStringLiteral("/app/sys/task_user/add"), std::move(map)));
}

QCoro::Task<qint64> TaskGroupAPI::remove(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/task_user/del"), std::move(map)));
}

// Works on its own copy of the map, so the caller's stays as it was. {"page": 1, "name": ""} goes
// out as {"page": 1}, while a "name" of one space is kept. The end() test comes first because the
// iterator is dereferenced after it.
QCoro::Task<MemberModal> MemberAPI::list(Json map)
{
    // "name" goes out only with a search text.
    if (const auto name = map.find("name"); name != map.end() && (name->is_null() || *name == ""))
        map.erase(name);
    return api::record<MemberModal>(
        get(QStringLiteral("/im-p/api/v1/personal/list"), std::move(map)).busy(api::kLoading));
}

QCoro::Task<bool> MemberAPI::addPersonal(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/personal/add"), std::move(map)).busy(kSubmitting));
}

QCoro::Task<bool> MemberAPI::deletePersonal(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/personal/del"), std::move(map)).busy(kDeleting));
}

QCoro::Task<bool> MemberAPI::audit(Json map)
{
    return api::flag(
        post(QStringLiteral("/im-p/api/v1/personal/audit"), std::move(map)).busy(QStringLiteral("审核中...")));
}

QCoro::Task<Json> MemberAPI::detail(Json map)
{
    return api::typedOrEmpty(
        get(QStringLiteral("/im-p/api/v1/personal/detail"), std::move(map)).silent(), "/data", Json::object());
}
