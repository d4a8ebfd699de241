// The dark tab rail of the wide main window: the user's avatar, then one item per tab with the
// unread badge on the conversation tab and the tab's title as a hover tip. Owned by the main
// window page.
#pragma once

#include <QWidget>

class AppMainController;
class CustomHoverTooltip;
class RailAvatar;
class UnreadBadge;

class TabRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;
    static constexpr int kItemPitch = 60;

    explicit TabRail(AppMainController* controller, QWidget* parent = nullptr);

    // Shows the controller's selection, badge and profile.
    void refresh();

    RailAvatar* avatar() const { return m_avatar; }
    QWidget* item(int index) const;
    UnreadBadge* badge(int index) const;

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppMainController* m_controller;
    RailAvatar* m_avatar;
    QList<CustomHoverTooltip*> m_tips;
};
