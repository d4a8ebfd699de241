// The workspace's drag auto-scroll: a press of the primary button alone inside the conversation
// area starts a drag; while it lasts, the pointer above 10 % or below 80 % of the window's height
// (strictly) makes the list follower tick up or down; a release with no button held ends it.
// Watches the application's pointer events while the area lives, since the bodies under the
// pointer take them first.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class ScrollFollower;

class DragAutoScroll : public QObject {
    Q_OBJECT
public:
    DragAutoScroll(QWidget* area, ScrollFollower& follower);
    ~DragAutoScroll() override;

    bool isDragging() const { return m_dragging; }
    int direction() const { return m_direction; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool dragging, int direction);

    QPointer<QWidget> m_area;
    ScrollFollower& m_follower;
    bool m_dragging = false;
    int m_direction = 0;
};
