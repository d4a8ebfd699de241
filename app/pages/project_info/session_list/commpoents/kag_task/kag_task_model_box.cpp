/*
 * Pages through the extraction jobs of one KAG base and shows them as rows, with dialogs for
 * creating, deleting and reading logs. The list m_jobs is the source of what is shown: a loaded
 * page, a created job, a deletion or a finish event edits it, and rebuildRows then remakes the row
 * widgets from it. The constructor asks for the first page; later ones come from the list's
 * loadMore signal or from fillWhileShort. The dialog can close while a request or another dialog
 * is pending, so continuations hold a QPointer and test it before touching the object.
 */
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"

#include "components/common/layout_utils.h"
#include "components/load_more/load_more_list.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_row.h"
#include "pages/project_info/session_list/commpoents/kag_task/logs_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"
#include "services/project_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/list_merge.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize kTaskListSize(914, 600);

// The key for merging, removing and marking jobs. The is_object test comes first because value()
// throws on any other JSON type.
QString kagJobId(const Json& job)
{
    return kag_grants::textOf(job.is_object() ? job.value("id", Json()) : Json());
}

} // namespace

KAGTaskModelBox::KAGTaskModelBox(QString projectId, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_rows(new QWidget)
    , m_rowColumn(new QVBoxLayout(m_rows))
{
    setObjectName(QStringLiteral("kagTaskModelBox"));
    auto* card = new KagDialogCard(QStringLiteral("知识库任务列表"), true, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    connect(card, &KagDialogCard::closeRequested, this, &KAGTaskModelBox::closeRequested);

    auto* add = new QPushButton(QStringLiteral("＋ 新建任务"), card);
    add->setObjectName(QStringLiteral("kagAddTask"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton{background:#257CFF;color:white;border:none;border-radius:4px;"
                                      "padding:6px 14px;}"));
    connect(add, &QPushButton::clicked, this, &KAGTaskModelBox::addTask);
    card->column()->addWidget(add, 0, Qt::AlignLeft);

    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(8);
    m_list = new LoadMoreList(m_rows, card);
    m_list->setObjectName(QStringLiteral("kagTaskList"));
    m_list->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 8px; }"));
    m_list->setFooter(LoadMoreState::Loading, false);
    m_list->setFooterVisible(false);
    connect(m_list, &LoadMoreList::loadMore, this, &KAGTaskModelBox::loadNextPage);
    card->column()->addWidget(m_list, 1);
    card->column()->addWidget(kagButtonRow(card, {}, this, [this] { emit closeRequested(); }, {}));
    // Comes last because it switches the footer of m_list at once, so the list has to exist by
    // then.
    getShareModelList();
}

void KAGTaskModelBox::open(const QString& projectId)
{
    DialogOptions options;
    options.name = QStringLiteral("kagTaskList");
    options.width = kTaskListSize.width();
    options.height = kTaskListSize.height();
    Router::instance().dialog(
        [projectId]() -> QWidget* {
            auto* box = new KAGTaskModelBox(projectId);
            connect(box, &KAGTaskModelBox::closeRequested, box, [] { Router::instance().back(); });
            return box;
        },
        options);
}

void KAGTaskModelBox::getShareModelList()
{
    if (m_loading)
        return;
    // Set before the coroutine starts: loadMore and the queued fill check can both fire while the
    // answer is pending, and they would ask for the same page twice.
    m_loading = true;
    m_list->setFooterVisible(true);
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine frame while captures would die with the temporary lambda at the first
    // suspension. The page number travels along so that the cursor is told which page was
    // answered.
    [](QPointer<KAGTaskModelBox> self, Json query, int page) -> QCoro::Task<void> {
        std::optional<Json> rows;
        try {
            rows = co_await ProjectAPI::getKAGTaskList(std::move(query));
        } catch (const std::exception&) { // shown by the client
        }
        if (!self)
            co_return;
        // Reset before the test for an answer, so that a failed request does not block later ones.
        self->m_loading = false;
        self->m_list->setFooterVisible(false);
        if (!rows)
            co_return; // no answer: the same page is asked again at the next end of the list
        // The cursor and the end test count the rows as received, including entries dropped below
        // for not being objects; counting only the kept ones could make a full page look short.
        self->m_cursor.loaded(page, int(rows->size()));
        QList<Json> loaded;
        for (const auto& job : *rows)
            if (job.is_object())
                loaded.append(job);
        list_merge::appendPage(self->m_jobs, loaded, kagJobId);
        // With a page size of 10, a page of 7 ends the list and a page of 10 does not. If the jobs
        // fill their last page exactly, one more request with an empty answer ends it.
        self->m_ended = int(rows->size()) < kPageSize;
        self->rebuildRows();
    }(this, Json{{"projectId", m_projectId}, {"page", m_cursor.nextPage()}, {"size", kPageSize}}, m_cursor.nextPage());
}

void KAGTaskModelBox::loadNextPage()
{
    if (m_loading || m_ended)
        return;
    getShareModelList();
}

// Rows that do not overflow the viewport leave nothing to scroll, so the next page is requested
// from here. Its arrival rebuilds the rows and queues this check again, until the content is
// taller than the viewport or the list has ended. A failed request does not rebuild, so it does
// not start a loop of retries.
void KAGTaskModelBox::fillWhileShort()
{
    // Before the dialog is visible and has a width, the two heights cannot be compared
    // meaningfully.
    const int width = m_list->viewport()->width();
    if (width > 0 && isVisible() && m_rows->sizeHint().height() <= m_list->viewport()->height())
        loadNextPage();
}

void KAGTaskModelBox::rebuildRows()
{
    clearLayout(m_rowColumn);
    for (const Json& job : m_jobs) {
        auto* row = new KagTaskRow(job, m_rows);
        // Copied by value into the handlers: the loop reference points into m_jobs, whose elements
        // can move or vanish before a button is clicked.
        const QString id = kagJobId(job);
        connect(row, &KagTaskRow::logRequested, this, [this, id] { openLog(id); });
        connect(row, &KagTaskRow::deleteRequested, this, [this, id] { delKAGTask(id); });
        m_rowColumn->addWidget(row);
    }
    // Deferred to the event loop so that the new rows are in the layout when their height is
    // measured; with this as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, this, &KAGTaskModelBox::fillWhileShort);
}

void KAGTaskModelBox::addTask()
{
    [](QPointer<KAGTaskModelBox> self, QString projectId) -> QCoro::Task<void> {
        // The gate is awaited first and self is tested after it, since the list may have been
        // closed while the gate was open.
        if (!co_await kag_password::managementGate() || !self)
            co_return;
        AddTaskModelBox::open(projectId, [self](const Json& job) {
            if (!self)
                return;
            // An answer that is not an object still adds an empty record. Using the same merge as
            // the pages lets the job be matched by its id.
            list_merge::appendPage(self->m_jobs, {job.is_object() ? job : Json::object()}, kagJobId);
            self->rebuildRows();
        });
    }(this, m_projectId);
}

void KAGTaskModelBox::delKAGTask(const QString& jobId)
{
    [](QPointer<KAGTaskModelBox> self, QString jobId) -> QCoro::Task<void> {
        if (!co_await kag_password::managementGate() || !self)
            co_return;
        // Read once the gate has passed and carried by value to deleteJob, so the request uses
        // this grant even if the confirmation stays open for a while.
        const QString grant = kag_grants::managementGrant();
        const auto confirmation = [self, jobId, grant]() -> QWidget* {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [self, jobId, grant] {
                        // Closes the confirmation before the deletion starts; going back later
                        // could close whatever is on top by then.
                        Router::instance().back();
                        if (self)
                            self->deleteJob(jobId, grant);
                    }});
        };
        DialogOptions options;
        options.name = QStringLiteral("kagDeleteJob");
        options.barrierDismissible = false;
        co_await Router::instance().dialog(confirmation, options);
    }(this, jobId);
}

QCoro::Task<void> KAGTaskModelBox::deleteJob(QString jobId, QString grant)
{
    // Taken before the first suspension; after it, members may be reached only through self. The
    // parameters are by value for the same reason.
    QPointer<KAGTaskModelBox> self(this);
    bool deleted = false;
    try {
        Json body{{"jobId", jobId}, {"kg_uuid", grant}};
        deleted = co_await ProjectAPI::deleteKAGTaskModel(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    // An exception leaves deleted false, so a failed request is treated like a refusal and drops
    // the grant too.
    if (!deleted) {
        kag_grants::forgetManagementGrant();
        co_return;
    }
    // The toast below does not depend on self, because the job is deleted even if the list was
    // closed meanwhile.
    if (self)
        self->removeJob(jobId);
    Overlay::instance().showToast(QStringLiteral("删除成功"));
}

void KAGTaskModelBox::removeJob(const QString& jobId)
{
    // The jobs behind a deleted one move up by one place, and the cursor has to follow. With 20
    // jobs held, the next is the 21st, on page 3; after a deletion it is the 20th, on page 2, and
    // asking for page 3 would skip it. The overlap with jobs already held is settled by the merge.
    if (m_jobs.removeIf([&jobId](const Json& job) { return kagJobId(job) == jobId; }) > 0)
        m_cursor.removed();
    rebuildRows();
}

void KAGTaskModelBox::openLog(const QString& jobId)
{
    QPointer<KAGTaskModelBox> self(this);
    LogsModelBox::open(jobId, [self, jobId](const QString& event) {
        if (!self)
            return;
        // The event name is stored as the job's status, so the remade row reads it like a loaded
        // one. There is no break, so duplicates of the id are marked as well.
        for (Json& job : self->m_jobs)
            if (kagJobId(job) == jobId)
                job["status"] = event;
        self->rebuildRows();
    });
}
