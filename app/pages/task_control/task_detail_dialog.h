// The detail dialog of one task ("任务详情"): name, description, start, end and the status in its
// colour; a task that failed its review ("审核失败") can be deleted here, which closes the
// dialog too. At most half the window high. Owned by the router's dialog.
#pragma once

#include "model/task_models.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class TaskControlController;

class TaskDetailDialog : public QWidget {
    Q_OBJECT
public:
    TaskDetailDialog(TaskControlController* controller, TaskDatum task, QWidget* parent = nullptr);

    // The values of the table, top to bottom.
    QStringList values() const;
    QPushButton* closeButton() const { return m_close; }
    // "删除", for a task in status 4 only.
    QPushButton* deleteButton() const { return m_delete; }

    QSize sizeHint() const override;

private:
    QPointer<TaskControlController> m_controller;
    TaskDatum m_task;
    QStringList m_values;
    QPushButton* m_close;
    QPushButton* m_delete = nullptr;
};

// Shows the dialog over the page; a tap outside closes it.
void showTaskDetail(TaskControlController* controller, const TaskDatum& task);
