// Task review and membership approval of the conversation page: the records that messages name
// and the decisions sent to the server.
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "services/task_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace {

// A key of a message's ex object as text; empty when absent or not a text.
QString reviewExText(const Json& ex, const char* key)
{
    const auto it = ex.find(key);
    return it != ex.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

// Fills the task and application caches from the ids in the message's ex; an id already cached is
// not requested again. One try covers both lookups, so a failed task request also skips the
// application in that run.
QCoro::Task<void> AiChatController::loadMessageData(Message message)
{
    // The controller can be destroyed during a wait, so each co_await is followed by a check
    // before members are touched.
    QPointer self(this);
    try {
        // A missing or empty ex becomes an empty object, which yields no ids and therefore no
        // requests.
        const Json ex = message.ex && !message.ex->isEmpty() ? Json::parse(message.ex->toStdString()) : Json::object();
        if (!ex.is_object())
            throw std::runtime_error("ex 不是 JSON 对象");
        const QString taskId = reviewExText(ex, "task_id");
        if (!taskId.isEmpty() && !taskRecords().contains(taskId)) {
            const Json query{{"id", taskId.toStdString()}};
            Json task = co_await TaskAPI::detail(query);
            if (!self)
                co_return;
            taskRecords.mutate([&](QHash<QString, Json>& records) { records.insert(taskId, std::move(task)); });
        }
        const QString personalId = reviewExText(ex, "personal_id");
        if (!personalId.isEmpty() && !applicationRecords().contains(personalId)) {
            const Json query{{"personal_id", personalId.toStdString()}};
            Json application = co_await MemberAPI::detail(query);
            if (!self)
                co_return;
            // Writing a text key into an array or a plain value would throw, so such an answer is
            // replaced by an empty object first.
            if (!application.is_object())
                application = Json::object();
            // The applicant is the record's own; the message's ex only names it when the record does not.
            if (!application.contains("applicant_id"))
                application["applicant_id"] = application.contains("user_id")
                    ? application["user_id"]
                    : Json(reviewExText(ex, "applicant_id").toStdString());
            applicationRecords.mutate(
                [&](QHash<QString, Json>& records) { records.insert(personalId, std::move(application)); });
        }
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("Error loading message data: ") + log_mask::text(error.what()));
    }
}

// A record without a project, or with a null one, counts as belonging. Text and integer ids are
// compared as text, so 42 and "42" both match projectId "42"; other types become an empty id.
bool AiChatController::belongsToProject(const Json& record) const
{
    const auto project = record.find("project_id");
    if (project == record.end() || project->is_null())
        return true;
    const QString id = project->is_string() ? QString::fromStdString(project->get<std::string>())
        : project->is_number_integer()      ? QString::number(project->get<qint64>())
                                            : QString();
    return id == projectId.value_or(QString());
}

// Sends the decision together with the whole review form. An exception and a false answer both
// leave `ok` false: no toast, and the page stays open.
QCoro::Task<void> AiChatController::audit(QString status, QString taskId)
{
    QPointer self(this);
    const Json body{{"id", taskId.toStdString()}, {"status", status.toStdString()},
        {"name", reviewForm.name.toStdString()}, {"description", reviewForm.description.toStdString()},
        {"start_time", reviewForm.start_time.toStdString()}, {"end_time", reviewForm.end_time.toStdString()}};
    bool ok = false;
    try {
        ok = co_await TaskAPI::edit(body);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("任务审核提交失败: ") + log_mask::text(error.what()));
    }
    if (!self || !ok)
        co_return;
    // Patches only a record already cached: operator[] on an unknown id would insert a null one,
    // which loadMessageData would then take for loaded.
    taskRecords.mutate([&](QHash<QString, Json>& records) {
        if (records.contains(taskId))
            records[taskId]["status"] = status.toStdString();
    });
    Overlay::instance().showToast(QStringLiteral("操作成功"));
    Router::instance().back();
}

// Like audit, but the status is a number, the applicant goes along, and success leaves the page
// open.
QCoro::Task<void> AiChatController::auditPersonal(int status, QString personalId, QString applicantId)
{
    QPointer self(this);
    const Json body{
        {"personal_id", personalId.toStdString()}, {"status", status}, {"applicant_id", applicantId.toStdString()}};
    bool ok = false;
    try {
        ok = co_await MemberAPI::audit(body);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("成员审核提交失败: ") + log_mask::text(error.what()));
    }
    if (!self || !ok)
        co_return;
    // The cached copy is patched so that the new status is known without another request; an
    // unknown id is left out, as in audit.
    applicationRecords.mutate([&](QHash<QString, Json>& records) {
        if (records.contains(personalId))
            records[personalId]["status"] = status;
    });
    Overlay::instance().showToast(QStringLiteral("操作成功"));
}
