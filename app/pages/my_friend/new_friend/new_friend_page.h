// The received friend requests ("/new_friend", "新的好友"): one row per request with its state,
// and for an unanswered one "接受", which asks "是否同意加他为好友". Works on NewFriendLogic,
// registering one when the route's binding has not; owned by the router.
#pragma once

#include <QWidget>

class NewFriendLogic;
class QLabel;
class QVBoxLayout;

class NewFriendPage : public QWidget {
    Q_OBJECT
public:
    explicit NewFriendPage(QWidget* parent = nullptr);

    NewFriendLogic* logic() const { return m_logic; }
    // The rows, in the order of the requests.
    QList<QWidget*> rows() const;
    // "加载中..." in the list's place until the requests come.
    QLabel* loadingLabel() const { return m_loading; }

private:
    void rebuild();

    NewFriendLogic* m_logic;
    QVBoxLayout* m_rows;
    QLabel* m_loading;
};
