// The phone search ("/add_friend", "添加好友"): the search bar with its clear icon and one row per
// user found ("昵称：" and the nickname), which opens the user card. Works on AddFriendLogic,
// registering one when the route's binding has not; owned by the router.
#pragma once

#include <QWidget>

class AddFriendLogic;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

class AddFriendPage : public QWidget {
    Q_OBJECT
public:
    explicit AddFriendPage(QWidget* parent = nullptr);

    AddFriendLogic* logic() const { return m_logic; }
    QLineEdit* searchField() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    // The result rows, top to bottom.
    QList<QWidget*> rows() const;

private:
    void refresh();

    AddFriendLogic* m_logic;
    QLineEdit* m_field;
    QToolButton* m_clear;
    QVBoxLayout* m_rows;
};
