// The first dialog of adding team members ("添加成员"): "从公司成员添加" closes it and opens the
// company-member picker, "取消" closes it. Owned by the router's dialog.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class AddMemberDialog : public QWidget {
    Q_OBJECT
public:
    // The dialog's result when the company-member picker is to open.
    static inline const QString kFromCompany = QStringLiteral("company");

    explicit AddMemberDialog(QWidget* parent = nullptr);

    QPushButton* companyButton() const { return m_company; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_company;
    QPushButton* m_cancel;
};

// Opens "添加成员" (a tap outside closes it); `onAdded` runs when members were added, then
// "从好友添加" is logged.
void showAddMemberDialog(std::function<void()> onAdded);
// Opens the company-member picker; when it closes with the added members, runs `onAdded` and logs
// "Selected members: " with their names. Closed without a result, nothing happens.
void showAddCompanyMembersDialog(std::function<void()> onAdded);
