/*
 * Loads a member's details and the project's reminders for one page and deletes reminders on
 * request. onInit() reads the route arguments and starts init(), which fetches the member and then
 * the first page of reminders. Both the first load and pull-ups go through loadNextPage() and
 * getList(), which share m_page, taskClocks and loadState. Each coroutine checks a weak pointer to
 * itself after waiting, since the controller can be gone by then.
 */
#include "pages/ai_notice/ai_notice_controller.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "services/assistant_api.h"
#include "services/login_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/http/error_entity.h"

#include <QDateTime>
#include <QPointer>

namespace {

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json noticeQuery(const char* key, const QString& value)
{
    Json query = Json::object();
    query[key] = value.toStdString();
    return query;
}

Json noticePageQuery(const QString& projectId, int page)
{
    Json query = noticeQuery("project_id", projectId);
    query["page"] = page;
    query["size"] = AiNoticeController::kPageSize;
    return query;
}

// The dialog's result comes from back(): confirming returns true, cancelling returns no value,
// which deleteItem() reads as false.
ConfirmDialog* noticeDeleteConfirm()
{
    return showConfirm({.title = QStringLiteral("提示"),
        .content = QStringLiteral("确认删除吗？"),
        .onCancel = [] { Router::instance().back(); },
        .onConfirm = [] { Router::instance().back(true); }});
}

DialogOptions noticeDialogOptions()
{
    return {.barrierDismissible = false};
}

} // namespace

void AiNoticeController::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    userId = arguments.value(QStringLiteral("user_id")).toString();
    userName = arguments.value(QStringLiteral("user_name")).toString();
    init();
}

QCoro::Task<void> AiNoticeController::init()
{
    QPointer<AiNoticeController> self(this);
    MyUserInfoResponseModel member;
    try {
        member = co_await LoginAPI::getUserOpenInfo(noticeQuery("user_id", userId));
    } catch (const ErrorEntity&) { // shown by the client
    }
    if (!self)
        co_return;
    // Also reached after a failed request, with a default member, so the reminders load
    // regardless. The three parts are joined without a separator.
    userInfo = member.open + member.dept + member.post;
    update();
    initGetList();
}

QCoro::Task<void> AiNoticeController::initGetList()
{
    // Makes the next getList() ask for page 1, which replaces the list instead of appending.
    m_page = 0;
    taskClocks = {};
    co_await loadNextPage();
}

QCoro::Task<void> AiNoticeController::loadNextPage()
{
    QPointer<AiNoticeController> self(this);
    co_await getList();
    if (!self)
        co_return;
    // getList() reports a failure through loadState, so that value must not be overwritten here.
    if (loadState != LoadMoreState::Failed)
        loadState = LoadMoreState::Idle;
    update();
}

QCoro::Task<void> AiNoticeController::getList()
{
    QPointer<AiNoticeController> self(this);
    // m_page moves on only after success: with page 1 loaded this asks for page 2, and after a
    // failure the next try asks for page 2 again.
    const int page = m_page + 1;
    TaskClockModal loaded;
    bool failed = false;
    try {
        loaded = co_await AiNoticeAPI::list(noticePageQuery(projectId, page));
    } catch (const ErrorEntity&) { // shown by the client
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        loadState = LoadMoreState::Failed;
        if (page == 1)
            taskClocks = {};
    } else {
        m_page = page;
        if (page == 1)
            taskClocks.data = loaded.data;
        else
            taskClocks.data.append(loaded.data);
        taskClocks.total = loaded.total;
    }
    update();
}

QCoro::Task<void> AiNoticeController::onLoading()
{
    if (loadState == LoadMoreState::Loading)
        co_return;
    // With 999 reminders shown and a total of 1200 the next page is requested; with a total of 999
    // the footer changes to NoMore.
    if (taskClocks.data.size() >= taskClocks.total) {
        loadState = LoadMoreState::NoMore;
        update();
        co_return;
    }
    loadState = LoadMoreState::Loading;
    update();
    co_await loadNextPage();
}

QCoro::Task<void> AiNoticeController::deleteItem(QString id, int index)
{
    QPointer<AiNoticeController> self(this);
    const QVariant confirmed = co_await Router::instance().dialog(noticeDeleteConfirm, noticeDialogOptions());
    if (!self || !confirmed.toBool())
        co_return;
    bool deleted = false;
    try {
        deleted = co_await AiNoticeAPI::delete_(noticeQuery("id", id));
    } catch (const ErrorEntity&) { // shown by the client
    }
    // The list may have changed during the dialog and the request, so the row is removed only if
    // this index still holds the same id.
    if (!self || !deleted || index < 0 || index >= taskClocks.data.size() || taskClocks.data[index].id != id)
        co_return;
    taskClocks.data.removeAt(index);
    Overlay::instance().showToast(QString::fromUtf8("删除成功"));
    update();
}

QString AiNoticeController::formatDate(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString iso = text;
    iso.replace(QChar(u' '), QChar(u'T'));
    // Tries a date-time with milliseconds, then one without, then a plain date from the untouched
    // text. The first that parses wins, and if none does the input is returned.
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(iso, Qt::ISODate);
    QDate date = moment.isValid() ? moment.date() : QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return text;
    // Month and day are padded to two digits, so 7 January gives "01-07".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}
