// The member picker's view over the route's MemberListLogic: title "我的成员", a search box and
// the people by section, each with their state in picking mode, and "确认", which returns the
// picked people. Owned by the route "/member_list".
#pragma once

#include <QWidget>

class MemberListLogic;
class QLineEdit;
class QListWidget;
class QPushButton;

class MemberListPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberListPage(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void rebuild();

    MemberListLogic* m_logic;
    QLineEdit* m_search;
    QListWidget* m_list;
    QPushButton* m_confirm;
};
