// The user card ("/is_friend", "好友信息"): avatar, name, mobile or IM id, and by the friendship
// either "解除", "个人资料" and "发消息" or "添加". Works on IsFriendLogic, registering one when the
// route's binding has not; owned by the router.
#pragma once

#include <QWidget>

class CircleAvatar;
class IsFriendLogic;
class QLabel;
class QPushButton;

class IsFriendPage : public QWidget {
    Q_OBJECT
public:
    explicit IsFriendPage(QWidget* parent = nullptr);

    IsFriendLogic* logic() const { return m_logic; }
    CircleAvatar* avatar() const { return m_avatar; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QPushButton* actionButton() const { return m_action; }
    QWidget* personalDataRow() const { return m_personalData; }
    QPushButton* messageButton() const { return m_message; }

private:
    void refresh();
    void openRemoveDialog();

    IsFriendLogic* m_logic;
    CircleAvatar* m_avatar;
    QLabel* m_name;
    QLabel* m_subtitle;
    QPushButton* m_action;
    QWidget* m_personalData;
    QPushButton* m_message;
};
