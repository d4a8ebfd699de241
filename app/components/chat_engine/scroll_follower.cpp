/*
 * Moves the bars to their end through a chain: scrollToBottom calls the throttle, the throttle
 * starts the settle timer, and its timeout runs scrollNow, which animates the bars. A user action
 * on a watched bar sets the userScrolled flag, which blocks both ends of that chain until
 * setUserScrolled(false). The drag timer is a separate path that steps only the main list.
 */
#include "components/chat_engine/scroll_follower.h"

#include "utils/rate_limit.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QPropertyAnimation>

namespace {
constexpr std::chrono::milliseconds kScrollSettle{100};
}

ScrollFollower::ScrollFollower(QObject* parent)
    : QObject(parent)
    , m_throttledScroll(slThrottle([this] { m_settle->start(kScrollSettle); }, this))
{
    connect(m_settle.get(), &OneShotTimer::timeout, this, &ScrollFollower::scrollNow);
    m_dragTimer.setInterval(kDragTickMs);
    connect(&m_dragTimer, &QTimer::timeout, this, &ScrollFollower::dragTick);
}

void ScrollFollower::follow(QScrollBar* list)
{
    m_list = list;
    watch(list);
}

void ScrollFollower::addFollower(QScrollBar* extra)
{
    m_extra.append(extra);
    watch(extra);
}

void ScrollFollower::removeFollower(QScrollBar* extra)
{
    m_extra.removeAll(extra);
    disconnect(extra, nullptr, this, nullptr);
}

void ScrollFollower::watch(QScrollBar* bar)
{
    // actionTriggered comes from the user's wheel, keys, clicks and drags, never from setValue().
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { setUserScrolled(true); });
}

void ScrollFollower::setUserScrolled(bool scrolled)
{
    if (m_userScrolled == scrolled)
        return;
    m_userScrolled = scrolled;
    emit userScrolledChanged(scrolled);
}

void ScrollFollower::scrollToBottom()
{
    if (!m_userScrolled)
        m_throttledScroll();
}

void ScrollFollower::scrollNow()
{
    // Checked again because the user may have scrolled during the throttle or the settle delay.
    if (m_userScrolled)
        return;
    if (m_list)
        animate(m_list, m_list->maximum(), kEndAnimationMs, false);
    // A bar destroyed elsewhere leaves a null QPointer in the list, hence the check.
    for (const auto& bar : std::as_const(m_extra))
        if (bar)
            animate(bar, bar->maximum(), kEndAnimationMs, false);
}

void ScrollFollower::setDrag(bool dragging, int direction)
{
    m_dragging = dragging;
    m_direction = direction;
    if (m_dragging && m_direction != 0)
        m_dragTimer.start();
    else
        m_dragTimer.stop();
}

void ScrollFollower::dragTick()
{
    if (!m_list || !m_dragging || m_direction == 0)
        return;
    // A step may aim past the range: at 990 of 1000 the target is 1010, and the bar clamps the
    // value to 1000.
    const int value = m_list->value();
    if (m_direction < 0 && value > m_list->minimum())
        animate(m_list, value - kDragStep, kDragTickMs, true);
    else if (m_direction > 0 && value < m_list->maximum())
        animate(m_list, value + kDragStep, kDragTickMs, true);
}

void ScrollFollower::animate(QScrollBar* bar, int to, int durationMs, bool linear)
{
    // No start value is set, so the motion begins at the bar's current value.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(durationMs);
    animation->setEndValue(to);
    animation->setEasingCurve(linear ? QEasingCurve::Linear : QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
