// The signed-in user's task team ("我的团队"): the members as the server lists them, the cards
// picked for removal, and the removal. Lives while the route "/task_member" is on the stack; the
// page and its dialogs use the one instance.
#pragma once

#include "framework/controller.h"
#include "pages/task_member/task_member_models.h"

#include <QCoroTask>

class Task_memberLogic : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    QList<Member> members;
    // The team has come (or failed to): until then the title says it is loading.
    bool loaded = false;

    int selectedCount() const;
    // Flips the pick of the card at `index`.
    void toggle(int index);
    // The ids of the picked members, in list order.
    QList<qint64> selectedIds() const;

    QCoro::Task<void> getTaskMember();
    // Removes the members; "删除成功" and a reload when the server agrees, else the picks stay.
    // Nothing while a removal runs.
    QCoro::Task<void> removeMembers(QList<qint64> ids);
    bool isRemoving() const { return m_removing; }

protected:
    void onInit() override;

private:
    bool m_removing = false;
};
