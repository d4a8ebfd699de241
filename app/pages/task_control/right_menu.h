// The three-dot button at the right of the task page's title bar. Its menu bubble
// ("将我的任务分配给我的团队", "已完成项目查看") shows only while the menu is open, and it starts
// closed; pressing the button leaves it so. Owned by the title bar.
#pragma once

#include <QWidget>

class QFrame;
class QToolButton;

class RightMenu : public QWidget {
    Q_OBJECT
public:
    explicit RightMenu(QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    QToolButton* button() const { return m_button; }
    QFrame* bubble() const { return m_bubble; }

private:
    bool m_open = false;
    QToolButton* m_button;
    QFrame* m_bubble;
};
