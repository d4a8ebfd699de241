// The task list "知识库任务列表" of one KAG base: its extraction jobs page by page (one page
// request at a time, a short page ends the list), "新建任务" and each row's delete behind the
// management gate, and each row's "日志". Closing drops the list.
#pragma once

#include "utils/json.h"
#include "utils/list_merge.h"
#include <QCoroTask>
#include <QList>
#include <QWidget>

class LoadMoreList;
class QVBoxLayout;

class KAGTaskModelBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit KAGTaskModelBox(QString projectId, QWidget* parent = nullptr);

    // Shows the task list of the base `projectId` (a click outside closes it).
    static void open(const QString& projectId);

    // Loads the page holding the first job not yet held and merges it; nothing while a page is on
    // its way.
    void getShareModelList();
    // The management gate, then the creation dialog.
    void addTask();
    // The management gate, then the confirmation and the deletion of every row with that id.
    void delKAGTask(const QString& jobId);
    // The log dialog of the job; its "FINISH" marks the row finished.
    void openLog(const QString& jobId);

    const QList<Json>& jobs() const { return m_jobs; }
    bool loading() const { return m_loading; }
    // A short page came: there is nothing more to ask for.
    bool ended() const { return m_ended; }
    LoadMoreList* list() const { return m_list; }

signals:
    void closeRequested();

private:
    void rebuildRows();
    void loadNextPage();
    void fillWhileShort();
    // Sends the deletion; a refusal forgets the management grant.
    QCoro::Task<void> deleteJob(QString jobId, QString grant);
    void removeJob(const QString& jobId);

    QString m_projectId;
    QList<Json> m_jobs;
    list_merge::PageCursor m_cursor{kPageSize};
    bool m_loading = false;
    bool m_ended = false;
    QWidget* m_rows;
    QVBoxLayout* m_rowColumn;
    LoadMoreList* m_list;
};
