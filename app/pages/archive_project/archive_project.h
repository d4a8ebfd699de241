// The archived projects' view over the route's ArchiveProjectController: title bar, search box,
// and the rows (slide one to put it back or delete it) in a load-more list, or "暂无数据".
// Owned by the route "/archive_project".
#pragma once

#include <QWidget>

class ArchiveProjectController;
class LoadMoreList;
class PagedRows;
class ProjectSearchBox;
struct ProjectDatum;

class ArchiveProject : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveProject(QWidget* parent = nullptr);

    ArchiveProjectController* controller() const { return m_controller; }
    LoadMoreList* list() const;
    ProjectSearchBox* searchBox() const { return m_search; }
    bool showsEmptyState() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    QWidget* makeRow(const ProjectDatum& project);

    ArchiveProjectController* m_controller;
    ProjectSearchBox* m_search;
    PagedRows* m_rows;
};
