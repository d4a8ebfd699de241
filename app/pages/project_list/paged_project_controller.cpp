#include "pages/project_list/paged_project_controller.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/http/error_entity.h"
#include "utils/log/logger.h"

#include <QPointer>

PagedProjectController::PagedProjectController(Json initialQuery, QObject* parent)
    : Controller(parent)
    , query(std::move(initialQuery))
{
}

void PagedProjectController::setSearchText(const QString& text)
{
    m_searchText = text;
    query["name"] = text.toStdString();
}

namespace {

// An action's flag; false when the request failed below the envelope (the HTTP client showed it).
QCoro::Task<bool> succeeded(QCoro::Task<bool> action)
{
    try {
        co_return co_await std::move(action);
    } catch (const ErrorEntity&) {
        co_return false;
    }
}

// The confirmation "确认删除吗？"; true for "确定".
QCoro::Task<QVariant> askDelete()
{
    return Router::instance().dialog(
        [] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除吗？"),
                .onCancel = [] { Router::instance().back(false); },
                .onConfirm = [] { Router::instance().back(true); }});
        },
        {.name = QStringLiteral("confirm"), .barrierDismissible = false});
}

} // namespace

Json PagedProjectController::idBody(const char* key, const QString& id)
{
    return {{key, id.toStdString()}};
}

void PagedProjectController::init()
{
    logger::debug(QStringLiteral("init"));
    initGetList();
}

QCoro::Task<void> PagedProjectController::getList()
{
    logger::debug(QStringLiteral("getList"));
    QPointer self(this);
    const quint64 generation = m_generation;
    query["name"] = m_searchText.toStdString();
    const bool firstPage = query.value("page", 1) == 1;
    const ProjectModal page = co_await ProjectAPI::list(query);
    if (!self || generation != m_generation)
        co_return;
    query["total"] = page.total;
    if (firstPage) // a reload replaces the rows only once its answer was read
        projectModal = {};
    beforePage();
    projectModal.data.append(page.data);
    projectModal.total = page.total;
    afterPage();
    update();
}

QCoro::Task<void> PagedProjectController::onLoading()
{
    logger::debug(QStringLiteral("onLoading"));
    if (m_loadingMore)
        co_return; // the end of the list was reached again while the next page is on its way
    if (projectCount() >= query.value("total", qint64(0))) {
        loadState = LoadMoreState::NoMore;
        update();
        co_return;
    }
    QPointer self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    loadState = LoadMoreState::Loading;
    query["page"] = query.value("page", 1) + 1;
    update();
    try {
        co_await getList();
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client; the same page is asked for again next time.
        if (self && generation == m_generation)
            query["page"] = query.value("page", 2) - 1;
    }
    if (!self)
        co_return;
    m_loadingMore = false;
    loadState = LoadMoreState::Idle;
    update();
}

QCoro::Task<void> PagedProjectController::initGetList()
{
    co_await reloadFirstPage();
}

QCoro::Task<bool> PagedProjectController::reloadFirstPage()
{
    QPointer self(this);
    ++m_generation;
    m_loadingMore = false;
    query["page"] = 1;
    bool failed = false;
    try {
        co_await getList();
    } catch (const ErrorEntity&) {
        // Shown by the client (an unreadable answer too); the list stays as it was.
        failed = true;
    }
    if (!self)
        co_return false;
    loadState = LoadMoreState::Idle;
    update();
    co_return !failed;
}

QCoro::Task<void> PagedProjectController::onRefresh()
{
    setSearchText(QString());
    emit searchTextChanged(QString());
    co_await initGetList();
}

QCoro::Task<void> PagedProjectController::reloadAfter(QCoro::Task<bool> action, QString success)
{
    QPointer self(this);
    const bool done = co_await succeeded(std::move(action));
    if (!self || !done)
        co_return;
    if (!success.isEmpty())
        Overlay::instance().showToast(success);
    co_await initGetList();
}

QCoro::Task<void> PagedProjectController::projectDelete(QString projectId)
{
    QPointer self(this);
    const QVariant confirmed = co_await askDelete();
    if (!self || !confirmed.toBool())
        co_return;
    // The card leaves at once; the reload from page 1 keeps the next page from skipping a project.
    const bool done = co_await succeeded(ProjectAPI::delete_(idBody("id", projectId)));
    if (!self || !done)
        co_return;
    projectModal.data.removeIf([&](const ProjectDatum& row) { return row.id == projectId; });
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    update();
    co_await initGetList();
}

int PagedProjectController::projectCount() const
{
    return int(std::count_if(projectModal.data.cbegin(), projectModal.data.cend(),
        [](const ProjectDatum& row) { return row.id != QLatin1String("-1"); }));
}

bool PagedProjectController::fullPage() const
{
    return projectCount() >= query.value("size", 0);
}
