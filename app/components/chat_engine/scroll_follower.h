// Keeps a message list at its end while answers grow: a throttled scroll to the end (one run per
// 500 ms burst) that stops once the user scrolls, and the 50 ms auto-scroll tick while a drag
// holds the pointer near the top or bottom edge. Only user actions on the scroll bars set
// `userScrolled`; the engine clears it on a send. Owned by its ChatEngine (or a view).
#pragma once

#include "framework/one_shot_timer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <memory>

class ScrollFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int kDragTickMs = 50;
    static constexpr int kDragStep = 20;
    static constexpr int kEndAnimationMs = 500;

    explicit ScrollFollower(QObject* parent = nullptr);

    // The message list's bar; `extra` bars (expert panes, the code view) follow the end too.
    void follow(QScrollBar* list);
    void addFollower(QScrollBar* extra);
    // `extra` keeps its place from now on.
    void removeFollower(QScrollBar* extra);

    bool userScrolled() const { return m_userScrolled; }
    void setUserScrolled(bool scrolled);

    // Unless the user scrolled: after the throttle, every bar animates to its end.
    void scrollToBottom();
    // The drag auto-scroll: while `dragging` and `direction` (-1 up, +1 down) is not 0, each tick
    // moves the list by 20 pixels.
    void setDrag(bool dragging, int direction);
    bool isDragTicking() const { return m_dragTimer.isActive(); }

signals:
    void userScrolledChanged(bool scrolled);

private:
    void watch(QScrollBar* bar);
    void scrollNow();
    void dragTick();
    static void animate(QScrollBar* bar, int to, int durationMs, bool linear);

    QPointer<QScrollBar> m_list;
    QList<QPointer<QScrollBar>> m_extra;
    bool m_userScrolled = false;
    bool m_dragging = false;
    int m_direction = 0;
    QTimer m_dragTimer;
    // From a throttled scroll to the scroll itself: the list lays out the newest content first.
    const std::unique_ptr<OneShotTimer> m_settle = OneShotTimer::create();
    std::function<void()> m_throttledScroll;
};
