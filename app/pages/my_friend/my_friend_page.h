// The friends hub ("/my_friend", "好友"): the rows "新的好友" with the badge of unanswered requests
// and "我的好友", and the title bar's add-person action. Works on MyFriendLogic, registering one
// when the route's binding has not; owned by the router.
#pragma once

#include <QWidget>

class MyFriendLogic;
class QLabel;
class QPushButton;

class MyFriendPage : public QWidget {
    Q_OBJECT
public:
    explicit MyFriendPage(QWidget* parent = nullptr);

    MyFriendLogic* logic() const { return m_logic; }
    QWidget* newFriendsRow() const { return m_newFriends; }
    QWidget* friendsRow() const { return m_friends; }
    QPushButton* addButton() const { return m_add; }
    // The badge's text; empty while no badge shows.
    QString badgeText() const;

private:
    QWidget* buildRow(const QString& title, const QString& glyph, const QColor& tile, std::function<void()> onTap);
    void refresh();

    MyFriendLogic* m_logic;
    QPushButton* m_add;
    QLabel* m_badge = nullptr;
    QWidget* m_newFriends;
    QWidget* m_friends;
};
