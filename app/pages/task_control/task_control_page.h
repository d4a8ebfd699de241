// The task page of one member in one project: the title bar (back, the member's name over the
// line of organisation, department and post or "--", the menu button), "个人进行中任务", the task
// rows in a load-more list or "暂无数据", and "添加任务" unless the page only shows. Owned by the
// route "/task_control"; works on the route's TaskControlController.
#pragma once

#include <QWidget>

class LoadMoreList;
class MemberTitleBar;
class PagedRows;
class QPushButton;
class RightMenu;
class SlideRow;
class TaskControlController;

class TaskControlPage : public QWidget {
    Q_OBJECT
public:
    explicit TaskControlPage(QWidget* parent = nullptr);

    TaskControlController* controller() const { return m_controller; }
    QString memberLine() const;
    bool showsEmptyState() const;
    LoadMoreList* list() const;
    QList<SlideRow*> rows() const { return m_rowViews; }
    // nullptr in the view-only mode.
    QPushButton* addButton() const { return m_add; }
    RightMenu* rightMenu() const { return m_menu; }

private:
    void rebuild();

    TaskControlController* m_controller;
    RightMenu* m_menu;
    MemberTitleBar* m_bar;
    PagedRows* m_rows;
    QList<SlideRow*> m_rowViews;
    QPushButton* m_add = nullptr;
};
