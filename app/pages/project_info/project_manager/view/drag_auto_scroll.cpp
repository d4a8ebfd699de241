/*
 * Follows the left-button drag through an application-wide event filter and passes its state to
 * the scroll follower. Each press, move or release inside the area ends in set(), which keeps the
 * local state and the follower's in step. Events are only observed, never consumed.
 */
#include "pages/project_info/project_manager/view/drag_auto_scroll.h"

#include "components/chat_engine/scroll_follower.h"
#include "pages/project_info/project_manager/view/workspace_layout.h"

#include <QApplication>
#include <QMouseEvent>

DragAutoScroll::DragAutoScroll(QWidget* area, ScrollFollower& follower)
    : QObject(area)
    , m_area(area)
    , m_follower(follower)
{
    qApp->installEventFilter(this);
}

DragAutoScroll::~DragAutoScroll()
{
    // Stops a drag still in progress, so the follower must outlive this object.
    m_follower.setDrag(false, 0);
}

void DragAutoScroll::set(bool dragging, int direction)
{
    m_dragging = dragging;
    m_direction = direction;
    m_follower.setDrag(dragging, direction);
}

bool DragAutoScroll::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_area || !widget || !(widget == m_area || m_area->isAncestorOf(widget)))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // buttons() holds every pressed button, so a left press with the right one already down
        // starts nothing.
        if (mouse->buttons() == Qt::LeftButton)
            set(true, 0);
    } else if (type == QEvent::MouseButtonRelease) {
        if (mouse->buttons() == Qt::NoButton)
            set(false, 0);
    } else if (!m_dragging) {
        set(false, 0);
    } else {
        QWidget* window = m_area->window();
        // Events arrive from different child widgets, so the global position is mapped to the
        // window to give one common scale.
        const double y = window->mapFromGlobal(mouse->globalPosition()).y();
        set(true, workspace_layout::dragDirection(y, window->height()));
    }
    return false;
}
