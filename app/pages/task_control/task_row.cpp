/*
 * Turns one task into a swipeable card for the page's list. The card shows name, description,
 * dates and status, and opens the detail dialog on a tap; the actions behind it depend on the
 * page's mode, the task's status and whether the user is the owner. Everything is computed once
 * while the row is built, so a changed task needs a new row. Handlers run later and therefore hold
 * the controller weakly and the task data by value.
 */
#include "pages/task_control/task_row.h"

#include "common/theme/theme_data.h"
#include "components/common/elided_label.h"
#include "components/common/tap_area.h"
#include "components/slide_row/slide_row.h"
#include "framework/plain_label.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_detail_dialog.h"
#include "pages/task_control/task_sheets.h"
#include "pages/task_control/task_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kTaskTextWidth = 110;
constexpr double kTaskPaneRatio = 0.54;
const QColor kTaskGrey(0x8E, 0x9A, 0xB0);

ElidedLabel* taskRowText(const QString& text, int size, bool bold, const QColor& color, const QString& name)
{
    ElidedLabel* label = elidedLine(text, size, bold, color);
    label->setObjectName(name);
    label->setMinimumWidth(kTaskTextWidth); // and the row's free room beside it: cut only when short
    return label;
}

// Chooses the swipe actions in display order. A task in status 1 gets delay and complete, one in
// status 2 only delay, and the owner gets delete after these. A read-only page or a task in status
// 3 gets an empty list.
QList<SlideAction> taskActions(TaskControlController* controller, const TaskDatum& task)
{
    if (controller->isReadOnly() || task.status == 3)
        return {};
    QPointer<TaskControlController> guard(controller);
    // A copy, because the handlers run long after the reference to the task may have ended.
    const QString id = task.id;
    // A deep green, so the white label reads on it.
    QList<SlideAction> actions{{QStringLiteral("延期"), QColor(0x07, 0x94, 0x55), [guard, id] {
                                    if (guard)
                                        showDelayTaskSheet(guard, id);
                                }}};
    if (task.status != 2)
        actions.append({QStringLiteral("完成"), QColor(0x25, 0x78, 0xFF), [guard, id] {
                            if (guard)
                                guard->completeTask(id);
                        }});
    if (controller->isOwner())
        actions.append({QStringLiteral("删除"), kAlertColor, [guard, id] {
                            if (guard)
                                guard->deleteTask(id);
                        }});
    return actions;
}

} // namespace

// The controller must not be null: the guard covers only the later taps, while the status text and
// the actions are read from it right here.
SlideRow* makeTaskRow(TaskControlController* controller, const TaskDatum& task)
{
    QPointer<TaskControlController> guard(controller);
    // Captures the whole task, since the dialog needs all its fields and the controller's list may
    // have been replaced by the time of the tap.
    auto* card = new TapArea([guard, task] {
        if (guard)
            showTaskDetail(guard, task);
    });
    card->setObjectName(QStringLiteral("taskCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#taskCard { background: white; border-radius: 10px; }"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);

    auto* left = new QVBoxLayout;
    left->addWidget(taskRowText(task.name, 16, true, Qt::black, QStringLiteral("taskName")));
    left->addWidget(taskRowText(QStringLiteral("开始时间:") + TaskControlController::formatDate(task.startTime), 10,
        false, kTaskGrey, QStringLiteral("taskStart")));
    // This column and the middle one have the same stretch and share the free width equally; the
    // status column, without a stretch, keeps to the width of its text.
    line->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    // The placeholder keeps the second column at two lines, so cards with and without a
    // description line up.
    const QString description = task.description.isEmpty() ? QStringLiteral("暂无描述") : task.description;
    middle->addWidget(taskRowText(description, 12, false, QColor(0x33, 0x33, 0x33), QStringLiteral("taskDescription")));
    middle->addWidget(taskRowText(QStringLiteral("完成时间：") + TaskControlController::formatDate(task.endTime), 10,
        false, kTaskGrey, QStringLiteral("taskEnd")));
    line->addLayout(middle, 1);

    auto* state = new QVBoxLayout;
    auto* caption = new PlainLabel(QStringLiteral("状态"));
    caption->setStyleSheet(QStringLiteral("font-size: 12px; color: #333;"));
    state->addWidget(caption, 0, Qt::AlignHCenter);
    // The text depends on the start time as well as the status, whereas the colour below follows
    // the status alone: a task in status 1 keeps one colour before and after its start.
    auto* status = plainLabel(controller->getStatus(task.status, task.startTime));
    status->setObjectName(QStringLiteral("taskStatus"));
    status->setStyleSheet(QStringLiteral("font-size: 12px; font-family: PingFang; color: %1;")
                              .arg(task_status::color(task.status).name()));
    state->addWidget(status, 0, Qt::AlignHCenter);
    line->addLayout(state);

    auto* row = new SlideRow(card, taskActions(controller, task), kTaskPaneRatio);
    // A fixed height gives all rows the same size whatever their texts.
    row->setFixedHeight(72);
    return row;
}
