// The create form's member picker sheet: every organisation member (with department and post, so
// that namesakes differ) as a ticked list; each change goes to the controller at once, in the
// order of ticking; "取消" clears the choice and closes, "确认" closes and keeps it; opened again it
// shows the choice ticked. Built inside the sheet's route.
#pragma once

#include <QWidget>

class ProjectFormController;
class QListWidget;

class MemberPickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit MemberPickerSheet(ProjectFormController* controller, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }

private:
    void rebuild();

    ProjectFormController* m_controller;
    QListWidget* m_list;
    bool m_rebuilding = false;
};
