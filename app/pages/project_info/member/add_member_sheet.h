// The add-members popup of the project detail page: the organisation members picked so far (a
// tap opens the member picker) and "确定添加", which sends them. Shown as a bottom sheet; redrawn
// on the controller's "popup" updates. Owned by the sheet's route.
#pragma once

#include <QCoroTask>
#include <QWidget>

class MemberController;
class QPushButton;

class AddMemberSheet : public QWidget {
    Q_OBJECT
public:
    explicit AddMemberSheet(MemberController* controller, QWidget* parent = nullptr);

    // Opens the sheet over the page.
    static void show(MemberController* controller);

    QPushButton* membersField() const { return m_members; }
    QPushButton* submitButton() const { return m_submit; }

private:
    void rebuild();
    // Sends the picks and closes the sheet when they were added.
    QCoro::Task<void> submit();

    MemberController* m_controller;
    QPushButton* m_members;
    QPushButton* m_submit;
};
