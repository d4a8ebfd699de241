/*
 * Turns each operation into a request with its path and picks the helper that reads the answer: a
 * record, a success flag, a checked JSON value, a text or raw bytes. Two methods differ.
 * createConversation() inspects the envelope itself because it accepts a second success code, and
 * workflowParameters() goes directly to Request, so the envelope check and the toast of api::run
 * do not apply to it.
 */
#include "services/assistant_api.h"

#include "services/api_results.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"

using api::get;
using api::post;

QCoro::Task<Json> ProjectExcelAPI::getConversationList(QString projectId)
{
    // silent() suppresses only the toast of "msg"; a "list" that is present but no array still
    // fails the operation.
    return api::typedOrEmpty(
        get(QStringLiteral("/im-p/api/v1/project/excel/list"), Json{{"project_id", projectId}}).silent(), "/data/list",
        Json::array());
}

QCoro::Task<Json> ProjectExcelAPI::getHistory(QString conversationId, QString projectId)
{
    return api::typedOrEmpty(get(QStringLiteral("/im-p/api/v1/project/excel/history"),
                                 Json{{"excel_id", conversationId}, {"project_id", projectId}})
                                 .silent(),
        "/data/list", Json::array());
}

QCoro::Task<Json> ProjectExcelAPI::createConversation(QString projectId)
{
    Json body{{"name", "新会话"}, {"project_id", projectId}};
    // Uses run() because the other helpers go by `ok`, which is false for {"code": 200, "data":
    // {...}}. The is_object() test below must precede value(), which throws on anything but an
    // object.
    const auto answer
        = co_await api::run(post(QStringLiteral("/im-p/api/v1/project/excel/create"), std::move(body)).silent());
    // The server may answer a creation with 200 instead of 0.
    const bool created
        = answer && (answer->ok || (answer->body.is_object() && answer->body.value("code", Json()) == 200));
    if (!created)
        co_return Json();
    try {
        // A creation answered without "data" gives null, just as a refused one does; "data" of
        // another type throws and is reported below.
        co_return api::find(*answer, "/data") ? api::typedAt(*answer, "/data", Json::object()) : Json();
    } catch (const std::exception& e) {
        // Only the reading is inside the try, so the ErrorEntity of a failed request reaches the
        // caller unchanged.
        api::throwDecodingError(e);
    }
}

QCoro::Task<bool> ProjectExcelAPI::updateConversationName(QString id, QString name)
{
    return api::flag(
        post(QStringLiteral("/im-p/api/v1/project/excel/update"), Json{{"id", id}, {"name", name}}).silent());
}

QCoro::Task<bool> ProjectExcelAPI::deleteConversation(QString id)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/project/excel/delete"), Json{{"id", id}}).silent());
}

QCoro::Task<QByteArray> ProjectExcelAPI::exportReport(Json map)
{
    // No "code" is read here, so the caller gets the body's bytes whatever they hold.
    return api::bytes(get(QStringLiteral("/im-p/api/v1/project/excel/export"), std::move(map)));
}

QCoro::Task<ProjectAiModal> ProjectAiAPI::list(Json map)
{
    return api::record<ProjectAiModal>(get(QStringLiteral("/im-p/api/v1/project_ai/list"), std::move(map)));
}

QCoro::Task<QString> ProjectAiAPI::monitoring(Json map)
{
    // The id must be a JSON text: {"task_id": 12} fails the operation instead of giving "12".
    return api::text(post(QStringLiteral("/im-p/api/v1/project_ai/monitoring"), std::move(map)), "/data/task_id");
}

QCoro::Task<bool> ProjectAiAPI::sendMessage(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/project_ai/input"), std::move(map)));
}

QCoro::Task<TaskClockModal> AiNoticeAPI::list(Json map)
{
    return api::record<TaskClockModal>(get(QStringLiteral("/im-p/api/v1/task_clock/list"), std::move(map)));
}

QCoro::Task<bool> AiNoticeAPI::read(Json map)
{
    return api::flag(post(QStringLiteral("/im-p/api/v1/task_clock/read"), std::move(map)));
}

QCoro::Task<bool> AiNoticeAPI::delete_(Json map)
{
    return api::flag(
        post(QStringLiteral("/im-p/api/v1/task_clock/del"), std::move(map)).busy(QStringLiteral("删除中...")));
}

QCoro::Task<Json> WorkflowKeyAPI::info(Json map)
{
    return api::typedOrEmpty(
        get(QStringLiteral("/im-p/api/v1/workflow_key/get_by_id"), std::move(map)), "/data", Json::object());
}

QCoro::Task<Json> WorkflowKeyAPI::list(Json map)
{
    // Stricter than info(): a successful answer without this list fails, where info() would give
    // its empty value.
    return api::typed(
        get(QStringLiteral("/im-p/api/v1/workflow_key/list"), std::move(map)), "/data/data", Json::array());
}

QCoro::Task<Json> WorkflowKeyAPI::workflowParameters(HeaderList headers, Json query)
{
    RequestOptions options;
    // The options start out fresh, so this method adds no header beyond those the caller passed.
    options.headers = std::move(headers);
    return Request::instance().getWorkFlow(std::move(options), std::move(query));
}
