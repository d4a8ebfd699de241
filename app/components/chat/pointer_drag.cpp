/*
 * Turns mouse events into drag state for the scroll follower, keeping only whether a drag is on
 * between calls.
 */
#include "components/chat/pointer_drag.h"

#include "components/chat/panel_layout.h"
#include "components/chat_engine/scroll_follower.h"

#include <QMouseEvent>
#include <QWidget>

PointerDrag::Step PointerDrag::feed(const QEvent* event, ScrollFollower& scroll, const QWidget* window)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return Step::Other;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // An exact comparison: pressing a second button during a drag ends it.
        m_dragging = mouse->buttons() == Qt::LeftButton;
        scroll.setDrag(m_dragging, 0);
        return Step::Pressed;
    case QEvent::MouseMove: {
        const double y = window->mapFromGlobal(mouse->globalPosition()).y();
        // In a window 1000 high, y 40 gives -1, 500 gives 0 and 900 gives +1; without a drag it is
        // 0.
        scroll.setDrag(m_dragging, m_dragging ? panel_layout::dragDirection(y, window->height()) : 0);
        return Step::Moved;
    }
    case QEvent::MouseButtonRelease:
        if (mouse->buttons() != Qt::NoButton)
            return Step::Other;
        m_dragging = false;
        scroll.setDrag(false, 0);
        return Step::Released;
    default:
        return Step::Other;
    }
}
