/*
 * Implements the add and delay forms as bottom sheets over state kept in the controller. An input
 * passes its value to a controller setter through store(), and sync() copies values, marks and the
 * submitting state back into the widgets whenever the controller announces a change. A derived
 * constructor creates its items, calls build(), connects the submit button, then watches the
 * controller and syncs once. The show functions wait for the sheet to close and clear the form if
 * it was dismissed.
 */
#include "pages/task_control/task_sheets.h"

#include "components/common/sheet_frame.h"
#include "framework/router.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_form_items.h"

#include <QCoroTask>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Only stores the controller. The items cannot be built here, because the derived classes create
// them and need store(), which reads m_controller.
TaskSheet::TaskSheet(TaskControlController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
}

// Must run before the submit button is connected and before the first sync(), since it is what
// creates m_submit. Adding the items to the layout also hands their ownership to the sheet's
// widgets.
void TaskSheet::build(const QString& title, const QList<QWidget*>& items, const QString& submit)
{
    QVBoxLayout* column = sheetFrame(this, Qt::white, title);
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(16);
    for (QWidget* item : items)
        rows->addWidget(item);
    // Takes up the spare height, so a few items stay at the top instead of spreading out.
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    holder->setObjectName(QStringLiteral("taskSheetItems"));
    holder->setStyleSheet(QStringLiteral("#taskSheetItems { background: white; }"));
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    m_submit = new QPushButton(submit);
    m_submit->setObjectName(QStringLiteral("taskSheetSubmit"));
    m_submit->setFixedHeight(56);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #2578FF; color: white; border: none; "
                                           "border-radius: 8px; font-size: 16px; } "
                                           "QPushButton:disabled { background: #9DBDF5; }"));
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addWidget(m_submit);
    column->addLayout(bottom);
}

// Binds a controller setter into a callback for an item. The callback copies the weak pointer and
// does not refer to the sheet; once the controller is gone, values are dropped silently.
std::function<void(const QString&)> TaskSheet::store(void (TaskControlController::*setter)(const QString&)) const
{
    return [guard = m_controller, setter](const QString& value) {
        if (guard)
            (guard->*setter)(value);
    };
}

// Taller than any window: the sheet takes the router's 70 % of the height.
QSize TaskSheet::sizeHint() const
{
    // 1 << 14 is 16384 pixels; the maxHeightRatio of 0.7 passed on opening brings it down to the
    // real height.
    return {minimumSizeHint().width(), 1 << 14};
}

void TaskSheet::mousePressEvent(QMouseEvent* event)
{
    // Presses that an input handles itself do not arrive here, so this runs for the free areas of
    // the sheet. Without a focused child there is nothing to clear.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

AddTaskSheet::AddTaskSheet(TaskControlController* controller, QWidget* parent)
    : TaskSheet(controller, parent)
{
    setObjectName(QStringLiteral("addTaskSheet"));
    m_name = new TaskTextItem(
        QStringLiteral("任务名称"), true, QStringLiteral("请输入任务名称"), 1, store(&TaskControlController::setName));
    m_description = new TaskTextItem(QStringLiteral("任务描述"), false, QStringLiteral("请输入任务描述"), 1,
        store(&TaskControlController::setDescription));
    m_start = new TaskDateItem(
        QStringLiteral("开始时间"), QStringLiteral("请选择开始时间"), store(&TaskControlController::setStartTime));
    m_end = new TaskDateItem(
        QStringLiteral("结速时间"), QStringLiteral("请选择结速时间"), store(&TaskControlController::setEndTime));
    build(QStringLiteral("添加任务"), {m_name, m_description, m_start, m_end}, QStringLiteral("确定添加"));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->submitForm();
    });
    // Watching starts after build(), because sync() touches every item and the submit button.
    controller->watch(this, TaskControlController::kPopupId, [this] { sync(); });
    // Shows what the form already holds, without waiting for an update.
    sync();
}

// Copies the controller's form into the widgets. It may run after each keystroke: the item's
// setValue() ignores an unchanged text, so typing is not disturbed.
void AddTaskSheet::sync()
{
    if (!m_controller)
        return;
    const FormDataModel& form = m_controller->formData;
    m_name->setValue(form.name);
    m_name->setMarked(form.name_is_gl);
    // The description is optional and has no mark to copy.
    m_description->setValue(form.description);
    m_start->setValue(form.start_time);
    m_start->setMarked(form.start_time_is_gl);
    m_end->setValue(form.end_time);
    m_end->setMarked(form.end_time_is_gl);
    // The disabled button prevents a second submit while one is under way.
    m_submit->setEnabled(!m_controller->isSubmitting());
}

// The sheet keeps the task id itself and hands it over on submit, as the form fields hold only the
// new date and the reason.
DelayTaskSheet::DelayTaskSheet(TaskControlController* controller, QString taskId, QWidget* parent)
    : TaskSheet(controller, parent)
    , m_taskId(std::move(taskId))
{
    setObjectName(QStringLiteral("delayTaskSheet"));
    m_date = new TaskDateItem(
        QStringLiteral("延期时间"), QStringLiteral("请选择延期时间"), store(&TaskControlController::setDelayDate));
    m_reason = new TaskTextItem(QStringLiteral("延期原因"), true, QStringLiteral("请输入延期原因"), 5,
        store(&TaskControlController::setDelayReason));
    build(QStringLiteral("任务延期"), {m_date, m_reason}, QStringLiteral("确定延期"));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->delayTask(m_taskId);
    });
    controller->watch(this, TaskControlController::kPopupDelayId, [this] { sync(); });
    sync();
}

void DelayTaskSheet::sync()
{
    // The controller may be gone while the sheet is still open; the widgets then keep their last
    // values.
    if (!m_controller)
        return;
    const FormDataDelayModel& form = m_controller->delayFormData;
    m_date->setValue(form.new_due_date);
    m_date->setMarked(form.new_due_date_is_gl);
    m_reason->setValue(form.delayReason);
    m_reason->setMarked(form.delayReason_is_gl);
    m_submit->setEnabled(!m_controller->isSubmitting());
}

// Suspends while the sheet is open, so after the co_await only the guard may be used, not the raw
// pointer.
QCoro::Task<void> showAddTaskSheet(TaskControlController* controller)
{
    QPointer<TaskControlController> guard(controller);
    auto build = [guard] { return new AddTaskSheet(guard); };
    const QVariant result = co_await Router::instance().bottomSheet(
        build, {.name = TaskControlController::kAddSheetName, .maxHeightRatio = 0.7});
    // An invalid result means the sheet closed without one; with a valid result the form is left
    // alone here.
    if (guard && !result.isValid())
        guard->resetForm(); // dismissed: the next opening starts empty
}

// Takes the id by value, because a coroutine outlives the call and a reference parameter could
// dangle after the first suspension.
QCoro::Task<void> showDelayTaskSheet(TaskControlController* controller, QString taskId)
{
    QPointer<TaskControlController> guard(controller);
    auto build = [guard, taskId] { return new DelayTaskSheet(guard, taskId); };
    const QVariant result = co_await Router::instance().bottomSheet(
        build, {.name = TaskControlController::kDelaySheetName, .maxHeightRatio = 0.7});
    if (guard && !result.isValid())
        guard->resetDelayForm();
}
