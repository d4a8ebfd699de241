/*
 * Shows a snapshot of one task as a table of labels and values, and offers deletion when its
 * status is 4. The constructor takes its own copy of the task and fills everything once, so later
 * changes to the task do not reach an open dialog. Closing goes through the router, which also
 * opened it. The controller is held weakly, because the dialog may outlive it.
 */
#include "pages/task_control/task_detail_dialog.h"

#include "components/common/dialog_frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_status.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel* detailCell(const QString& text, const QColor& color)
{
    auto* label = plainLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(color.name()));
    return label;
}

} // namespace

// A null controller is accepted: the status value then stays empty and the delete button does
// nothing.
TaskDetailDialog::TaskDetailDialog(TaskControlController* controller, TaskDatum task, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_task(std::move(task))
    , m_close(new QPushButton(QStringLiteral("✕")))
{
    setObjectName(QStringLiteral("taskDetailDialog"));
    QVBoxLayout* column = dialogFrame(this, QMargins(20, 12, 12, 20));

    m_close->setObjectName(QStringLiteral("taskDetailClose"));
    m_close->setFlat(true);
    m_close->setFixedSize(28, 28);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: #666; }"));
    connect(m_close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    column->addWidget(m_close, 0, Qt::AlignRight);
    column->addWidget(dialogTitle(QStringLiteral("任务详情"), 18));

    // The raw argument is enough here, since it is used at once; the click handler below runs
    // later and goes through the QPointer.
    const QString status = controller ? controller->getStatus(m_task.status, m_task.startTime) : QString();
    // The order must match the labels below, because the loop pairs both lists by index, and the
    // status must stay last, because the last row gets the status colour.
    m_values = {m_task.name, m_task.description, TaskControlController::formatDate(m_task.startTime),
        TaskControlController::formatDate(m_task.endTime), status};
    const QStringList labels{QStringLiteral("任务名称:"), QStringLiteral("简单描述:"), QStringLiteral("开始时间:"),
        QStringLiteral("结速时间:"), QStringLiteral("任务状态:")};
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 12, 8, 12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    // The loop runs over the labels, so a label without a value would read past the end of
    // m_values.
    for (int row = 0; row < labels.size(); ++row) {
        grid->addWidget(detailCell(labels[row], QColor(0x8E, 0x9A, 0xB0)), row, 0, Qt::AlignTop);
        // With five labels the rows run from 0 to 4, so row 4 is the status and the others are
        // black.
        const QColor valueColor = row == labels.size() - 1 ? task_status::color(m_task.status) : QColor(Qt::black);
        grid->addWidget(detailCell(m_values[row], valueColor), row, 1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(table);
    // The table takes the spare height and scrolls when the dialog is capped, which keeps the
    // title and the buttons in view.
    column->addWidget(scroll, 1);

    if (m_task.status == 4) {
        m_delete = new QPushButton(QStringLiteral("删除"));
        m_delete->setFixedHeight(40);
        m_delete->setStyleSheet(
            QStringLiteral("QPushButton { background: #F04141; color: white; border: none; border-radius: 8px; }"));
        connect(m_delete, &QPushButton::clicked, this, [this] {
            if (m_controller)
                m_controller->deleteTask(m_task.id, true);
        });
        column->addWidget(m_delete);
    }
}

QStringList TaskDetailDialog::values() const
{
    return m_values;
}

// Takes the height the content asks for, up to half the window but with a cap of at least 200. In
// a window 900 high the cap is 450, so content of 300 stays 300 and content of 600 is cut to 450;
// in a window 300 high the cap is 200, not 150.
QSize TaskDetailDialog::sizeHint() const
{
    const QWidget* area = window();
    // window() returns the widget itself while it has no parent window, and its own height says
    // nothing about the room there is; 400 serves as the cap then.
    const int most = area && area != this ? area->height() / 2 : 400;
    return {width(), std::min(QWidget::sizeHint().height(), std::max(most, 200))};
}

void showTaskDetail(TaskControlController* controller, const TaskDatum& task)
{
    QPointer<TaskControlController> guard(controller);
    // The builder owns a copy of the task, so the caller's reference need not last until the
    // dialog is built.
    auto build = [guard, task] { return new TaskDetailDialog(guard, task); };
    Router::instance().dialog(build, {.name = TaskControlController::kDetailDialogName, .width = 420});
}
