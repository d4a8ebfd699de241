// The task page's two bottom sheets, 70 % of the window high: "添加任务" (name, description,
// start and end) and "任务延期" (new end and reason). Their values and marks live in the page's
// controller; a sheet shows them again on its update id ("popup", "popup_delay"). Dismissing a
// sheet (back action, tap outside) empties its form. Owned by the router's sheet.
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class TaskControlController;
class TaskDateItem;
class TaskTextItem;

// What both sheets share: the white frame with the title, the form items in a scrolling column
// over the blue submit button, the router's whole 70 % of the height, and a press outside the
// inputs taking the keyboard focus away.
class TaskSheet : public QWidget {
    Q_OBJECT
public:
    QPushButton* submitButton() const { return m_submit; }

    QSize sizeHint() const override;

protected:
    TaskSheet(TaskControlController* controller, QWidget* parent);
    // Builds the sheet around `items` and its submit button (`submit`).
    void build(const QString& title, const QList<QWidget*>& items, const QString& submit);
    // Hands a typed or picked value to the controller while it lives.
    std::function<void(const QString&)> store(void (TaskControlController::*setter)(const QString&)) const;

    void mousePressEvent(QMouseEvent* event) override;

    QPointer<TaskControlController> m_controller;
    QPushButton* m_submit = nullptr;
};

class AddTaskSheet : public TaskSheet {
    Q_OBJECT
public:
    explicit AddTaskSheet(TaskControlController* controller, QWidget* parent = nullptr);

    TaskTextItem* nameItem() const { return m_name; }
    TaskTextItem* descriptionItem() const { return m_description; }
    TaskDateItem* startItem() const { return m_start; }
    TaskDateItem* endItem() const { return m_end; }

private:
    void sync();

    TaskTextItem* m_name;
    TaskTextItem* m_description;
    TaskDateItem* m_start;
    TaskDateItem* m_end;
};

class DelayTaskSheet : public TaskSheet {
    Q_OBJECT
public:
    DelayTaskSheet(TaskControlController* controller, QString taskId, QWidget* parent = nullptr);

    TaskDateItem* dateItem() const { return m_date; }
    TaskTextItem* reasonItem() const { return m_reason; }

private:
    void sync();

    QString m_taskId;
    TaskDateItem* m_date;
    TaskTextItem* m_reason;
};

// Open the sheets; each finishes when its sheet has closed.
QCoro::Task<void> showAddTaskSheet(TaskControlController* controller);
QCoro::Task<void> showDelayTaskSheet(TaskControlController* controller, QString taskId);
