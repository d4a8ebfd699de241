// FileWriteAPI: reports, outlines and automatic writing.
#include "services/file_write_api.h"

#include "model/record_list.h"
#include "services/api_results.h"
#include "utils/json_qt.h"

QCoro::Task<Json> FileWriteAPI::getReportlist(Json query)
{
    // Gives the whole envelope, so the caller still has to step into "data"; an unsuccessful
    // answer becomes an empty object.
    return api::envelopeOrEmpty(api::get("/im-p/api/v1/project/report/list", std::move(query)));
}

QCoro::Task<QString> FileWriteAPI::createReport(Json body)
{
    // The id in "data" as text, whatever its JSON type (a number gives its digits).
    return api::answer<QString>(api::post("/im-p/api/v1/project/report/add", std::move(body)).busy("新建中..."), {},
        [](const api::Envelope& answer) {
            const Json& id = answer.data();
            // "a1" stays a1 and 42 becomes "42". A missing or null "data" gives the empty text,
            // which the caller cannot tell from a failed creation.
            return id.is_string() ? id.get<QString>() : id.is_null() ? QString() : jsonText(id);
        });
}

QCoro::Task<bool> FileWriteAPI::editReportTitle(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/report/edit", std::move(body)).busy("修改中..."));
}

QCoro::Task<bool> FileWriteAPI::shareReport(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/report/share", std::move(body)).busy("loading..."));
}

QCoro::Task<bool> FileWriteAPI::deleteReport(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/report/del", std::move(body)).busy("删除中..."));
}

QCoro::Task<bool> FileWriteAPI::updateReportModel(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/report/update_model", std::move(body)));
}

QCoro::Task<Json> FileWriteAPI::dealUploadReport(Json body)
{
    // Failure envelopes are returned too, and silent() keeps their "msg" from being toasted, so
    // the caller must check "code" and show the message itself.
    return api::envelope(api::post("/im-p/api/v1/project/report/import", std::move(body)).silent());
}

QCoro::Task<QString> FileWriteAPI::exportReport(Json query)
{
    // A successful answer without a text at "/data/url" fails with a decoding error; the empty
    // text stands only for an unsuccessful answer.
    return api::answer<QString>(api::get("/app/project/report/export", std::move(query)), {},
        [](const api::Envelope& answer) { return api::typedAt(answer, "/data/url", "").get<QString>(); });
}

QCoro::Task<Json> FileWriteAPI::getReportTree(Json query)
{
    // The last argument is both the result on failure and the required type, so a successful
    // answer with null "data" fails instead of giving an empty tree.
    return api::typed(api::get("/im-p/api/v1/project/report_outline/tree", std::move(query)), "/data", Json::object());
}

QCoro::Task<bool> FileWriteAPI::editReport(QList<ReportTaskModel> outline, QString reportId, QString projectId)
{
    // The outline goes out as one list in a single request, each pair in the braces becoming a key
    // of the body.
    const Json body{{"report_id", reportId}, {"list", record_list::write(outline)}, {"project_id", projectId}};
    return api::flag(api::post("/im-p/api/v1/project/report_outline/edit", body));
}

QCoro::Task<Json> FileWriteAPI::getReportLog(Json query)
{
    return api::typed(api::get("/im-p/api/v1/project/report_outline/log", std::move(query)), "/data", Json::array());
}

QCoro::Task<bool> FileWriteAPI::editReportTask(QString answer, QString reportTaskId, QString source)
{
    const Json body{{"report_task_id", reportTaskId}, {"answer", answer}, {"source", source}};
    return api::flag(api::post("/im-p/api/v1/project/report_task/edit", body));
}

QCoro::Task<bool> FileWriteAPI::autoWrite(Json body)
{
    // With socket(), a failed connection check means the request is not sent, and the caller sees
    // false, the same as for a refusal.
    return api::flag(api::post("/im-p/api/v1/project/report/auto_write", std::move(body)).socket());
}

QCoro::Task<bool> FileWriteAPI::stopWrite(Json body)
{
    // Stopping makes the same check first, so false can also mean that the server was not asked to
    // stop.
    return api::flag(api::post("/im-p/api/v1/project/report/auto_write_stop", std::move(body)).socket());
}
