// The paging shared by the project board and the archive: one query sent whole, the rows loaded
// so far, the load-more state, and the pin, archive, recover and delete actions. Loads started
// before the latest reload are dropped when they answer, so that no project shows twice.
// Owned by the Registry like every page controller.
#pragma once

#include "components/load_more/load_more_list.h"
#include "framework/controller.h"
#include "model/project/project_modal.h"

#include "utils/json.h"
#include <QCoroTask>

class PagedProjectController : public Controller {
    Q_OBJECT
public:
    Json query;
    ProjectModal projectModal;
    LoadMoreState loadState = LoadMoreState::Idle;

    // The search box's text, which every load sends as "name".
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // Reloads from page 1 without waiting.
    void init();
    QCoro::Task<void> getList();
    QCoro::Task<void> onLoading();
    QCoro::Task<void> initGetList();
    QCoro::Task<void> onRefresh();
    // Asks "确认删除吗？"; on "确定" deletes and reloads from page 1.
    QCoro::Task<void> projectDelete(QString projectId);

    // Project rows in the list, extra rows (the board's creation card) not counted.
    int projectCount() const;
    // The footer's "没有更多" shows only once a whole page was listed.
    bool fullPage() const;

signals:
    // The search box's text was set by the controller.
    void searchTextChanged(const QString& text);

protected:
    explicit PagedProjectController(Json initialQuery, QObject* parent = nullptr);

    // Runs after each page's rows were appended; the board appends its creation card here.
    virtual void afterPage() { }
    // Removes the rows that are not projects, before a page's rows are appended.
    virtual void beforePage() { }
    // initGetList, telling whether the list was read (false when the request or its answer failed).
    QCoro::Task<bool> reloadFirstPage();
    // {key: id}: the body of the actions on one project.
    static Json idBody(const char* key, const QString& id);
    // Runs `action`; when it succeeds shows `success` (when not empty) and reloads from page 1.
    QCoro::Task<void> reloadAfter(QCoro::Task<bool> action, QString success);

private:
    QString m_searchText;
    quint64 m_generation = 0; // raised by every reload; older answers are dropped
    bool m_loadingMore = false;
};
