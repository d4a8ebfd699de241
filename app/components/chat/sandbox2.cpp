#include "components/chat/sandbox2.h"

#include <QGestureEvent>
#include <QMouseEvent>

Sandbox2::Sandbox2(
    PreviewController& preview, ScrollFollower& scroll, QString projectId, bool backArrow, QWidget* parent)
    : Sandbox(preview, scroll, std::move(projectId),
        Settings{.backArrow = backArrow, .activeFlag = knowledge_actions::ActiveFlag::Integer}, parent)
{
    setObjectName(QStringLiteral("sandbox2"));
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
}

bool Sandbox2::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Gesture:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        event->accept();
        return true;
    default:
        return Sandbox::event(event);
    }
}

void Sandbox2::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void Sandbox2::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void Sandbox2::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
