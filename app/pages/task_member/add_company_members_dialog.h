// The company-member picker of the task team ("从公司成员添加", 400 wide): the organisation's
// members, loaded at each opening, a search on name, department or post (each edit of the text
// clears the picks), rows picked by a tap and "添加选中成员 (n)", which adds the picks and closes
// with their names. The close control closes without a result. Owned by the router's dialog.
#pragma once

#include "pages/task_member/task_member_models.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class AddCompanyMembersDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddCompanyMembersDialog(QWidget* parent = nullptr);

    const QList<CompanyMember>& allMembers() const { return m_all; }
    // The members the search lets through, in the order of all members.
    QList<CompanyMember> shownMembers() const;
    QLineEdit* searchField() const { return m_search; }
    QList<QWidget*> rows() const { return m_rowViews; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* closeButton() const { return m_close; }

    QCoro::Task<void> getMembers();
    // Adds the picked members; closes with their names when the server agrees. Nothing while an
    // add runs.
    QCoro::Task<void> addSelected();

private:
    void filterMembers(const QString& text);
    void toggle(int allIndex);
    void rebuild();
    QWidget* makeRow(int allIndex);

    QList<CompanyMember> m_all;
    // Indices into m_all once the search was used; until then every member shows.
    std::optional<QList<int>> m_shown;
    QLineEdit* m_search;
    QVBoxLayout* m_rows;
    QList<QWidget*> m_rowViews;
    QPushButton* m_add;
    QPushButton* m_close;
    bool m_adding = false;
};
