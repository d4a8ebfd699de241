/*
 * Adapts the shared pane for panels by consuming gestures, touches and mouse drags before they
 * reach the parent widgets, and keeps one such pane in step with the preview data.
 */
#include "components/chat/sandbox2.h"

#include "components/chat_engine/preview_controller.h"

#include <QGestureEvent>
#include <QMouseEvent>

Sandbox2::Sandbox2(
    PreviewController& preview, ScrollFollower& scroll, QString projectId, bool backArrow, QWidget* parent)
    : Sandbox(preview, scroll, std::move(projectId),
        Settings{.backArrow = backArrow, .activeFlag = knowledge_actions::ActiveFlag::Integer}, parent)
{
    setObjectName(QStringLiteral("sandbox2"));
    // Without the grabs Qt would not deliver pinch and pan to this widget as gesture events, and
    // event() could not swallow them.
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
        // Accepting and returning true stops the event from travelling on to the parent.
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

Sandbox2* Sandbox2Holder::sync(
    PreviewController& preview, ScrollFollower& scroll, const QString& projectId, QWidget* parent)
{
    // The JSON text followed by the tab number, so a change of either makes a different string and
    // a rebuild.
    const std::string shown = preview.sandboxData.dump() + std::to_string(preview.codeOrPreview);
    if (m_pane && (!preview.showSandbox || shown != m_shown)) {
        // Deletion waits for the event loop, so the old pane is hidden now to keep it from showing
        // beside its successor.
        m_pane->hide();
        m_pane->deleteLater();
        m_pane = nullptr;
    }
    if (preview.showSandbox && !m_pane) {
        m_pane = new Sandbox2(preview, scroll, projectId, m_backArrow, parent);
        m_shown = shown;
    }
    return m_pane;
}
