// The group-task assistant's role picker (`_PopupWindow`): a white bottom sheet, 70 % of the
// window high, titled "选择角色", with one card per role (its title and, under it, its sub-title)
// as the roles stood when it opened. A tap on a card starts that role and closes the sheet.
#pragma once

#include "pages/ai_project_task/ai_project_task_controller.h"

#include <QWidget>

class AiProjectTaskRolePicker : public QWidget {
    Q_OBJECT
public:
    explicit AiProjectTaskRolePicker(AiProjectTaskController* controller, QWidget* parent = nullptr);

    // Opens the picker over the current page; completes when it closed.
    static QCoro::Task<void> show(AiProjectTaskController* controller);

    QSize sizeHint() const override;
};
