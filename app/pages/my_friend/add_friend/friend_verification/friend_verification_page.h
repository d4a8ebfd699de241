// The friend request page ("好友验证"): the request text with its counter "n/20" and the title
// bar's "发送". Works on FriendVerificationLogic, registering one when the route's binding has not;
// owned by the router.
#pragma once

#include <QWidget>

class FriendVerificationLogic;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class FriendVerificationPage : public QWidget {
    Q_OBJECT
public:
    explicit FriendVerificationPage(QWidget* parent = nullptr);

    FriendVerificationLogic* logic() const { return m_logic; }
    QPlainTextEdit* field() const { return m_field; }
    QLabel* counter() const { return m_counter; }
    QPushButton* sendButton() const { return m_send; }

private:
    void guardLength();
    void refreshSendButton();

    FriendVerificationLogic* m_logic;
    QPlainTextEdit* m_field;
    QLabel* m_counter;
    QPushButton* m_send;
};
