/*
 * Loads a member's line, the project and the task list, and runs the requests that change tasks.
 * The route arguments are read first, then init() fetches the three in turn; a successful add,
 * delay, delete or completion calls init() again, so the rows come from the server and aren't
 * patched here. The coroutines may outlast the page, so they hold a guarded pointer and check it
 * after a wait before touching members. Reloads and paging share `query`, `taskModal` and
 * `m_generation`, whose number tells a late answer from a current one.
 */
#include "pages/task_control/task_control_controller.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "pages/task_control/complete_task_dialog.h"
#include "pages/task_control/task_status.h"
#include "services/login_api.h"
#include "services/project_api.h"
#include "services/task_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/http/error_entity.h"
#include "utils/list_merge.h"
#include "utils/log/logger.h"

#include <QPointer>
#include <utility>

namespace {

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json taskQuery(const char* key, const QString& value)
{
    return Json{{key, value.toStdString()}};
}

// Reads the page at the moment of the call, so `query` must be set before the request is made.
// Missing keys fall back to page 1 and size 999.
Json listQuery(const TaskControlController& controller)
{
    return Json{{"project_id", controller.projectId.toStdString()}, {"user_id", controller.userId.toStdString()},
        {"page", controller.query.value("page", 1)}, {"size", controller.query.value("size", 999)}};
}

Json completionBody(const QString& id, const QString& extra)
{
    return Json{{"id", id.toStdString()}, {"extra", extra.toStdString()}};
}

QCoro::Task<QVariant> askDeleteTask()
{
    // Both buttons answer by closing the route with false or true, and that value is the result
    // the caller waits for.
    return Router::instance().dialog(
        [] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定删除该任务吗？"),
                .onCancel = [] { Router::instance().back(false); },
                .onConfirm = [] { Router::instance().back(true); }});
        },
        {.name = QStringLiteral("confirm"), .barrierDismissible = false});
}

// Closes the sheet or dialog `name` when it is still the top route (it may have gone meanwhile).
void closeTaskSheet(const QString& name)
{
    if (Router::instance().stack().endsWith(name))
        Router::instance().back(true);
}

} // namespace

// Without a login the token is a default one, which isOwner() treats as owning nothing.
TaskControlController::TaskControlController(QObject* parent)
    : Controller(parent)
    , token(Global::token.value_or(UserTokenModel{}))
{
}

// The ids must be stored before init(), whose requests are built from them. The load isn't awaited
// and goes on after this returns.
void TaskControlController::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    userId = arguments.value(QStringLiteral("user_id")).toString();
    userName = arguments.value(QStringLiteral("user_name")).toString();
    type = arguments.value(QStringLiteral("type")).toString();
    init();
}

bool TaskControlController::isOwner() const
{
    // Without the check for an empty id, a missing login would match a project whose owner id is
    // empty too.
    const QString self = token.userId.value_or(QString());
    return !self.isEmpty() && projectInfo.userId == self;
}

// The three requests run one after another. A failure of the first or second leaves a default
// record and doesn't stop the next.
QCoro::Task<void> TaskControlController::init()
{
    QPointer<TaskControlController> self(this);
    MyUserInfoResponseModel member;
    try {
        member = co_await LoginAPI::getUserOpenInfo(taskQuery("user_id", userId));
    } catch (const ErrorEntity&) { // shown by the client: the line stays "--"
    }
    if (!self)
        co_return;
    memberInfo = member.open + member.dept + member.post;
    ProjectInfoModal project;
    try {
        project = co_await ProjectAPI::info(taskQuery("id", projectId));
    } catch (const ErrorEntity&) { // shown by the client: nobody owns the project here
    }
    if (!self)
        co_return;
    // After a failed request this assigns the default record, so a reload doesn't keep the earlier
    // project.
    projectInfo = project;
    co_await initGetList();
}

QCoro::Task<void> TaskControlController::initGetList()
{
    QPointer<TaskControlController> self(this);
    // Makes answers to earlier list requests outdated; getList() and onLoading() compare the
    // number after their waits.
    ++m_generation;
    // Lowered here because an outdated onLoading() returns before it would lower the flag itself.
    m_loadingMore = false;
    query["page"] = 1;
    // Emptied before the request, so a failed reload shows no rows instead of the old ones.
    taskModal = {};
    try {
        co_await getList();
    } catch (const ErrorEntity&) { // shown by the client: "暂无数据"
    }
    if (!self)
        co_return;
    loadState = LoadMoreState::Idle;
    update();
}

QCoro::Task<void> TaskControlController::getList()
{
    QPointer<TaskControlController> self(this);
    // Both values are taken before the wait, as a reload may change them while the request is on
    // its way.
    const quint64 generation = m_generation;
    const qint64 page = query.value("page", 1);
    const TaskModal answer = co_await TaskAPI::list(listQuery(*this));
    if (!self || generation != m_generation)
        co_return;
    if (page <= 1)
        taskModal.data = answer.data;
    else
        // A task created meanwhile moves the server's pages on: a row shown so far comes again.
        list_merge::appendPage(taskModal.data, answer.data, [](const TaskDatum& task) { return task.id; });
    taskModal.total = answer.total;
    update();
}

// Compares the rows held with the server's total before asking for more. With a total of 1500 and
// a size of 999, page 1 leaves 999 rows, so page 2 is requested; once 1500 rows are held, the next
// call only sets NoMore.
QCoro::Task<void> TaskControlController::onLoading()
{
    if (m_loadingMore)
        co_return; // the end was reached again while the next page is on its way
    if (taskModal.data.size() >= taskModal.total) {
        loadState = LoadMoreState::NoMore;
        update();
        co_return;
    }
    QPointer<TaskControlController> self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    loadState = LoadMoreState::Loading;
    query["page"] = query.value("page", 1) + 1;
    update();
    bool failed = false;
    try {
        co_await getList();
    } catch (const ErrorEntity&) { // shown by the client; the same page is asked for next time
        failed = true;
    }
    // After a reload, the page number and the flags belong to the newer load and must not be
    // touched here.
    if (!self || generation != m_generation)
        co_return;
    // Undoes the step made before the request: if page 3 failed, the page goes back to 2 and the
    // next call asks for 3 again.
    if (failed)
        query["page"] = query.value("page", 2) - 1;
    m_loadingMore = false;
    loadState = failed ? LoadMoreState::Failed : LoadMoreState::Idle;
    update();
}

QString TaskControlController::getStatus(qint64 status, const QString& startTime) const
{
    return task_status::text(status, startTime, QDateTime::currentDateTime());
}

QString TaskControlController::formatDate(const QString& dateTime)
{
    return task_status::formatDate(dateTime);
}

// Takes the task by value, so that it lives in this coroutine until it's done. False stands both
// for a negative answer and for an ErrorEntity; other exceptions pass through to the caller.
QCoro::Task<bool> TaskControlController::succeeded(QCoro::Task<bool> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const ErrorEntity&) {
        co_return false;
    }
}

// The id is taken by value because the coroutine goes on after the caller's own string may be
// gone.
QCoro::Task<void> TaskControlController::deleteTask(QString id, bool fromDetail)
{
    QPointer<TaskControlController> self(this);
    const QVariant confirmed = co_await askDeleteTask();
    // A dialog that ends without a value gives an invalid QVariant, which reads as false and
    // deletes nothing.
    if (!self || !confirmed.toBool())
        co_return;
    // The detail dialog closes before the request, so it's gone even when the delete then fails.
    if (fromDetail)
        closeTaskSheet(kDetailDialogName);
    const bool done = co_await succeeded(TaskAPI::delete_(taskQuery("id", id)));
    if (!self || !done)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    co_await init();
}

void TaskControlController::completeTask(const QString& id)
{
    showCompleteTaskDialog(this, id);
}

QCoro::Task<bool> TaskControlController::sendCompletion(QString id, QString extra)
{
    QPointer<TaskControlController> self(this);
    const bool done = co_await succeeded(TaskAPI::complete(completionBody(id, extra)));
    if (!self || !done)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("操作成功"));
    // Not awaited, so the caller gets true and can close its dialog while the list is still
    // reloading.
    init();
    co_return true;
}

// Clears the mark without an update, unlike the date setters, which redraw the sheet.
void TaskControlController::setName(const QString& name)
{
    formData.name = name;
    formData.name_is_gl = false;
}

void TaskControlController::setDescription(const QString& description)
{
    formData.description = description;
}

void TaskControlController::setStartTime(const QString& date)
{
    formData.start_time = date;
    formData.start_time_is_gl = false;
    update({kPopupId});
}

void TaskControlController::setEndTime(const QString& date)
{
    formData.end_time = date;
    formData.end_time_is_gl = false;
    update({kPopupId});
}

// Only raises the marks; the setters and resetForm() lower them. The description isn't required.
// All three fields are checked before returning, so every empty one is marked at once.
bool TaskControlController::validateForm()
{
    if (formData.name.isEmpty())
        formData.name_is_gl = true;
    if (formData.start_time.isEmpty())
        formData.start_time_is_gl = true;
    if (formData.end_time.isEmpty())
        formData.end_time_is_gl = true;
    return !formData.name.isEmpty() && !formData.start_time.isEmpty() && !formData.end_time.isEmpty();
}

// The add and delay sheets share the one flag, so both are redrawn.
void TaskControlController::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    update({kPopupId, kPopupDelayId});
}

// Repeated calls are stopped by the submitting flag, which is raised before the request and
// lowered as soon as it answers.
QCoro::Task<void> TaskControlController::submitForm()
{
    if (m_submitting)
        co_return;
    if (!validateForm()) {
        logger::debug(QStringLiteral("表单提交失败"));
        Overlay::instance().showToast(QStringLiteral("请填写完整信息"));
        update({kPopupId});
        co_return;
    }
    formParams["name"] = formData.name.toStdString();
    formParams["description"] = formData.description.toStdString();
    formParams["start_time"] = formData.start_time.toStdString();
    formParams["end_time"] = formData.end_time.toStdString();
    formParams["project_id"] = projectId.toStdString();
    formParams["user_id"] = userId.toStdString();
    QPointer<TaskControlController> self(this);
    setSubmitting(true);
    const bool added = co_await succeeded(TaskAPI::add(formParams));
    if (!self)
        co_return;
    // Lowered before the result is judged, so after a failure the sheet stays open with its fields
    // and can be submitted again.
    setSubmitting(false);
    if (!added)
        co_return;
    // The form is emptied before the sheet closes, so the next add starts with blank fields.
    resetForm();
    closeTaskSheet(kAddSheetName);
    Overlay::instance().showToast(QStringLiteral("添加成功"));
    init();
}

void TaskControlController::resetForm()
{
    formData = {};
    formParams = Json::object();
    update({kPopupId});
}

void TaskControlController::setDelayDate(const QString& date)
{
    delayFormData.new_due_date = date;
    delayFormData.new_due_date_is_gl = false;
    update({kPopupDelayId});
}

void TaskControlController::setDelayReason(const QString& reason)
{
    delayFormData.delayReason = reason;
    delayFormData.delayReason_is_gl = false;
    update({kPopupDelayId});
}

// Marks both fields where they are empty, so one failed try shows everything that is still needed.
bool TaskControlController::validateDelayForm()
{
    if (delayFormData.new_due_date.isEmpty())
        delayFormData.new_due_date_is_gl = true;
    if (delayFormData.delayReason.isEmpty())
        delayFormData.delayReason_is_gl = true;
    return !delayFormData.new_due_date.isEmpty() && !delayFormData.delayReason.isEmpty();
}

// Follows the same order as submitForm(). As the flag is shared, a delay is also refused while an
// add is running.
QCoro::Task<void> TaskControlController::delayTask(QString id)
{
    if (m_submitting)
        co_return;
    if (!validateDelayForm()) {
        // The marks just set are shown by this redraw; no toast is raised here, unlike in
        // submitForm().
        update({kPopupDelayId});
        co_return;
    }
    delayParams["id"] = id.toStdString();
    delayParams["new_due_date"] = delayFormData.new_due_date.toStdString();
    delayParams["delay_reason"] = delayFormData.delayReason.toStdString();
    QPointer<TaskControlController> self(this);
    setSubmitting(true);
    const bool delayed = co_await succeeded(TaskAPI::delay(delayParams));
    if (!self)
        co_return;
    setSubmitting(false);
    // A failed delay keeps the chosen date and reason, since the reset below is reached only on
    // success.
    if (!delayed)
        co_return;
    resetDelayForm();
    closeTaskSheet(kDelaySheetName);
    Overlay::instance().showToast(QStringLiteral("延期成功"));
    init();
}

void TaskControlController::resetDelayForm()
{
    delayFormData = {};
    delayParams = Json::object();
    update({kPopupDelayId});
}
