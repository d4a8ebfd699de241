#include "pages/task_control/task_sheets.h"

#include "components/common/sheet_frame.h"
#include "framework/router.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_form_items.h"

#include <QCoroTask>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The form items in a scrolling column, then the blue submit button 56 high.
QPushButton* taskSheetBody(QWidget* sheet, const QString& title, const QList<QWidget*>& items, const QString& submit)
{
    QVBoxLayout* column = sheetFrame(sheet, Qt::white, title);
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(16);
    for (QWidget* item : items)
        rows->addWidget(item);
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    holder->setObjectName(QStringLiteral("taskSheetItems"));
    holder->setStyleSheet(QStringLiteral("#taskSheetItems { background: white; }"));
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    auto* button = new QPushButton(submit);
    button->setObjectName(QStringLiteral("taskSheetSubmit"));
    button->setFixedHeight(56);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #2578FF; color: white; border: none; "
                                         "border-radius: 8px; font-size: 16px; } "
                                         "QPushButton:disabled { background: #9DBDF5; }"));
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addWidget(button);
    column->addLayout(bottom);
    return button;
}

// A press outside the inputs takes the keyboard focus away.
void dropTaskSheetFocus(QWidget* sheet)
{
    if (QWidget* focused = sheet->focusWidget())
        focused->clearFocus();
}

// Taller than any window: the sheet takes the router's 70 % of the height.
QSize taskSheetHint(const QWidget* sheet)
{
    return {sheet->minimumSizeHint().width(), 1 << 14};
}

} // namespace

AddTaskSheet::AddTaskSheet(TaskControlController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("addTaskSheet"));
    QPointer<TaskControlController> guard(controller);
    auto store = [guard](void (TaskControlController::*setter)(const QString&)) {
        return [guard, setter](const QString& text) {
            if (guard)
                (guard->*setter)(text);
        };
    };
    m_name = new TaskTextItem(
        QStringLiteral("任务名称"), true, QStringLiteral("请输入任务名称"), 1, store(&TaskControlController::setName));
    m_description = new TaskTextItem(QStringLiteral("任务描述"), false, QStringLiteral("请输入任务描述"), 1,
        store(&TaskControlController::setDescription));
    m_start = new TaskDateItem(
        QStringLiteral("开始时间"), QStringLiteral("请选择开始时间"), store(&TaskControlController::setStartTime));
    m_end = new TaskDateItem(
        QStringLiteral("结速时间"), QStringLiteral("请选择结速时间"), store(&TaskControlController::setEndTime));
    m_submit = taskSheetBody(
        this, QStringLiteral("添加任务"), {m_name, m_description, m_start, m_end}, QStringLiteral("确定添加"));
    connect(m_submit, &QPushButton::clicked, this, [guard] {
        if (guard)
            guard->submitForm();
    });
    controller->watch(this, TaskControlController::kPopupId, [this] { sync(); });
    sync();
}

QSize AddTaskSheet::sizeHint() const
{
    return taskSheetHint(this);
}

void AddTaskSheet::mousePressEvent(QMouseEvent* event)
{
    dropTaskSheetFocus(this);
    QWidget::mousePressEvent(event);
}

void AddTaskSheet::sync()
{
    if (!m_controller)
        return;
    const FormDataModel& form = m_controller->formData;
    m_name->setValue(form.name);
    m_name->setMarked(form.name_is_gl);
    m_description->setValue(form.description);
    m_start->setValue(form.start_time);
    m_start->setMarked(form.start_time_is_gl);
    m_end->setValue(form.end_time);
    m_end->setMarked(form.end_time_is_gl);
    m_submit->setEnabled(!m_controller->isSubmitting());
}

DelayTaskSheet::DelayTaskSheet(TaskControlController* controller, QString taskId, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_taskId(std::move(taskId))
{
    setObjectName(QStringLiteral("delayTaskSheet"));
    QPointer<TaskControlController> guard(controller);
    m_date
        = new TaskDateItem(QStringLiteral("延期时间"), QStringLiteral("请选择延期时间"), [guard](const QString& day) {
              if (guard)
                  guard->setDelayDate(day);
          });
    m_reason = new TaskTextItem(
        QStringLiteral("延期原因"), true, QStringLiteral("请输入延期原因"), 5, [guard](const QString& text) {
            if (guard)
                guard->setDelayReason(text);
        });
    m_submit = taskSheetBody(this, QStringLiteral("任务延期"), {m_date, m_reason}, QStringLiteral("确定延期"));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->delayTask(m_taskId);
    });
    controller->watch(this, TaskControlController::kPopupDelayId, [this] { sync(); });
    sync();
}

QSize DelayTaskSheet::sizeHint() const
{
    return taskSheetHint(this);
}

void DelayTaskSheet::mousePressEvent(QMouseEvent* event)
{
    dropTaskSheetFocus(this);
    QWidget::mousePressEvent(event);
}

void DelayTaskSheet::sync()
{
    if (!m_controller)
        return;
    const FormDataDelayModel& form = m_controller->delayFormData;
    m_date->setValue(form.new_due_date);
    m_date->setMarked(form.new_due_date_is_gl);
    m_reason->setValue(form.delayReason);
    m_reason->setMarked(form.delayReason_is_gl);
    m_submit->setEnabled(!m_controller->isSubmitting());
}

QCoro::Task<void> showAddTaskSheet(TaskControlController* controller)
{
    QPointer<TaskControlController> guard(controller);
    auto build = [guard] { return new AddTaskSheet(guard); };
    const QVariant result = co_await Router::instance().bottomSheet(
        build, {.name = TaskControlController::kAddSheetName, .maxHeightRatio = 0.7});
    if (guard && !result.isValid())
        guard->resetForm(); // dismissed: the next opening starts empty
}

QCoro::Task<void> showDelayTaskSheet(TaskControlController* controller, QString taskId)
{
    QPointer<TaskControlController> guard(controller);
    auto build = [guard, taskId] { return new DelayTaskSheet(guard, taskId); };
    const QVariant result = co_await Router::instance().bottomSheet(
        build, {.name = TaskControlController::kDelaySheetName, .maxHeightRatio = 0.7});
    if (guard && !result.isValid())
        guard->resetDelayForm();
}
