// ProjectAPI: projects and their settings.
#include "services/project_api.h"

#include "services/api_results.h"
#include "utils/json_read.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// "yyyy-MM-dd" of an ISO 8601 date-time (date and time separated by a blank or "T", with or
// without a zone), the date as written: no time-zone conversion.
QString dateOnly(const QString& dateTime)
{
    // The anchors make the whole text count: "2024-03-05", "2024-03-05 08:30" and
    // "2024-03-05T08:30:00.123+08:00" match, while "2024-3-5" or a date followed by other words
    // does not. Only the three date parts are captured. Being static, the pattern is compiled
    // once.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?\s*(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const auto match = iso.match(dateTime.trimmed());
    // The pattern checks digits, not the calendar: "2024-02-30" matches, but QDate finds it
    // invalid. A text that does not match gives a null QDate, so one test below covers both cases.
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    if (!date.isValid())
        throw JsonReadError("", "\"" + dateTime.toStdString() + "\" 不是日期");
    // The time and zone are dropped, so "2024-03-05T23:30:00Z" gives "2024-03-05" even where the
    // local day is already the 6th.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Works on its own copy, taken by value, and hands it back changed.
ProjectInfoModal withDatesOnly(ProjectInfoModal info)
{
    // The list holds pointers so that the loop rewrites the members themselves. An empty date
    // means none is set and is left alone; dateOnly would throw on it.
    for (QString* date : {&info.endTime, &info.delayEndTime})
        if (!date->isEmpty())
            *date = dateOnly(*date);
    return info;
}

} // namespace

QCoro::Task<ProjectModal> ProjectAPI::list(Json query)
{
    return api::record<ProjectModal>(api::get("/im-p/api/v1/project/list", std::move(query)));
}

QCoro::Task<ProjectInfoModal> ProjectAPI::info(Json query)
{
    // The dates are cut inside the reader, so a record whose date cannot be read throws as a whole
    // instead of coming back half converted. The empty braces are the record for a refusal, which
    // silent() keeps from being shown.
    return api::answer<ProjectInfoModal>(api::get("/im-p/api/v1/project/info", std::move(query)).silent(), {},
        [](const api::Envelope& answer) { return withDatesOnly(ProjectInfoModal::fromJson(answer.data())); });
}

QCoro::Task<QList<ProjectInfoModal>> ProjectAPI::infoList(Json body)
{
    // Unlike info, this does not pass the records through withDatesOnly, so their dates stay as
    // the model read them and may carry a time.
    return api::list<ProjectInfoModal>(api::post("/im-p/api/v1/project/info_list", std::move(body)).silent());
}

QCoro::Task<QList<AiMsgListModal>> ProjectAPI::imList(Json query)
{
    // The rows lie one level deeper than in infoList, in the "data" member of the reply's "data".
    return api::list<AiMsgListModal>(api::get("/im-p/api/v1/project/im_msg", std::move(query)), "/data/data");
}

QCoro::Task<bool> ProjectAPI::add(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/create", std::move(body)).busy("提交中..."));
}

QCoro::Task<bool> ProjectAPI::delete_(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/del", std::move(body)).busy("删除中..."));
}

QCoro::Task<bool> ProjectAPI::archive(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/archive", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::recover(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/recover", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::setTop(Json body)
{
    return api::flag(api::post("/im-p/api/v1/user_project_top/up", std::move(body)).busy("设置中..."));
}

QCoro::Task<bool> ProjectAPI::transfer(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/transfer", std::move(body)).busy("移交中..."));
}

QCoro::Task<bool> ProjectAPI::delay(Json body)
{
    // A delay goes to the general "edit" endpoint, so what changes depends on the fields the
    // caller put in the body.
    return api::flag(api::post("/im-p/api/v1/project/edit", std::move(body)).busy("延期中..."));
}

QCoro::Task<bool> ProjectAPI::updateProjectName(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/update_name", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::createGroup(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/createGroup", std::move(body)));
}

// Takes no query, so the caller cannot narrow the list through this operation.
QCoro::Task<QList<OrgUsersListModal>> ProjectAPI::getOrgMemberList()
{
    return api::list<OrgUsersListModal>(api::get("/im-p/api/v1/project/users_list"));
}

QCoro::Task<SessionItemModel> ProjectAPI::sessioInfo(Json query)
{
    return api::record<SessionItemModel>(api::get("/im-p/api/v1/project/p/info", std::move(query)).silent());
}

QCoro::Task<Json> ProjectAPI::autoFilter(Json body)
{
    // Returns the envelope rather than a flag, so the caller can read the code, the message and
    // the data, and must check the code before using the data.
    return api::envelope(api::post("/im-p/api/v1/project/p/auto_filter", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::saveCode(Json body)
{
    return api::loggedEnvelopeOrEmpty(api::post("/im-p/api/v1/project/p/cache_code", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::updatePrompt(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/updata_prompt", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::getPkgSCount(Json query)
{
    return api::envelope(api::get("/im-p/api/v1/expert/statistics_pkg_count", std::move(query)));
}

// Silent, unlike getPkgSCount, so a refusal is visible to the caller just through the returned
// envelope.
QCoro::Task<Json> ProjectAPI::getEditLog(Json query)
{
    return api::envelope(api::get("/im-p/api/v1/project/report/modify_log", std::move(query)).silent());
}
