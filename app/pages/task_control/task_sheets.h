// The task page's two bottom sheets, 70 % of the window high: "添加任务" (name, description,
// start and end) and "任务延期" (new end and reason). Their values and marks live in the page's
// controller; a sheet shows them again on its update id ("popup", "popup_delay"). Dismissing a
// sheet (back action, tap outside) empties its form. Owned by the router's sheet.
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QPushButton;
class TaskControlController;
class TaskDateItem;
class TaskTextItem;

class AddTaskSheet : public QWidget {
    Q_OBJECT
public:
    explicit AddTaskSheet(TaskControlController* controller, QWidget* parent = nullptr);

    TaskTextItem* nameItem() const { return m_name; }
    TaskTextItem* descriptionItem() const { return m_description; }
    TaskDateItem* startItem() const { return m_start; }
    TaskDateItem* endItem() const { return m_end; }
    QPushButton* submitButton() const { return m_submit; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void sync();

    QPointer<TaskControlController> m_controller;
    TaskTextItem* m_name;
    TaskTextItem* m_description;
    TaskDateItem* m_start;
    TaskDateItem* m_end;
    QPushButton* m_submit;
};

class DelayTaskSheet : public QWidget {
    Q_OBJECT
public:
    DelayTaskSheet(TaskControlController* controller, QString taskId, QWidget* parent = nullptr);

    TaskDateItem* dateItem() const { return m_date; }
    TaskTextItem* reasonItem() const { return m_reason; }
    QPushButton* submitButton() const { return m_submit; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void sync();

    QPointer<TaskControlController> m_controller;
    QString m_taskId;
    TaskDateItem* m_date;
    TaskTextItem* m_reason;
    QPushButton* m_submit;
};

// Open the sheets; each finishes when its sheet has closed.
QCoro::Task<void> showAddTaskSheet(TaskControlController* controller);
QCoro::Task<void> showDelayTaskSheet(TaskControlController* controller, QString taskId);
