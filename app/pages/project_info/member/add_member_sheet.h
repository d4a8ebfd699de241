// The add-members popup of the project detail page: "成员" (organisation users, only for an
// account of an organisation) and "好友", each showing its picks and opening its picker, the
// notice for a member who is not the owner, and the submit button ("确定添加" or "添加并审核").
// Shown as a bottom sheet; redrawn on the controller's "popup" updates. Owned by the sheet's route.
#pragma once

#include <QCoroTask>
#include <QWidget>

class MemberController;
class QLabel;
class QPushButton;

class AddMemberSheet : public QWidget {
    Q_OBJECT
public:
    explicit AddMemberSheet(MemberController* controller, QWidget* parent = nullptr);

    // Opens the sheet over the page.
    static void show(MemberController* controller);

    // Nullptr for an account of no organisation.
    QPushButton* membersField() const { return m_members; }
    QPushButton* friendsField() const { return m_friends; }
    QLabel* notice() const { return m_notice; }
    QPushButton* submitButton() const { return m_submit; }

private:
    void rebuild();
    // Sends the picks and closes the sheet when they were added.
    QCoro::Task<void> submit();

    MemberController* m_controller;
    QPushButton* m_members = nullptr;
    QPushButton* m_friends;
    QLabel* m_notice;
    QPushButton* m_submit;
};
