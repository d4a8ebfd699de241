#include "framework/frame.h"

#include "framework/top_window.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace framework {
namespace {

// Watches one window until it has drawn a frame, then posts the callback. A window paints
// synchronously while it handles an update request (or its first expose), so a callback posted
// from there runs after the frame.
class FrameWaiter : public QObject {
public:
    FrameWaiter(QWidget* window, QObject* context, std::function<void()> callback)
        : QObject(window)
        , m_window(window)
        , m_context(context)
        , m_callback(std::move(callback))
    {
        window->installEventFilter(this);
        if (auto* handle = window->windowHandle())
            handle->installEventFilter(this);
        window->update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::UpdateRequest || type == QEvent::Expose) && isExposed())
            finish();
        return QObject::eventFilter(watched, event);
    }

private:
    bool isExposed() const { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }

    void finish()
    {
        m_window->removeEventFilter(this);
        if (auto* handle = m_window->windowHandle())
            handle->removeEventFilter(this);
        if (m_context)
            QTimer::singleShot(0, m_context, std::move(m_callback));
        deleteLater();
    }

    QWidget* m_window;
    QPointer<QObject> m_context;
    std::function<void()> m_callback;
};

} // namespace

// A window shown before the loop turns (the start-up shows its window after building its content)
// counts: which window draws next is decided on the next turn.
void runAfterNextFrame(QObject* context, std::function<void()> callback)
{
    if (auto* window = topWindow()) {
        new FrameWaiter(window, context, std::move(callback));
        return;
    }
    QTimer::singleShot(0, context, [context, callback = std::move(callback)]() mutable {
        if (auto* window = topWindow())
            new FrameWaiter(window, context, std::move(callback));
        else
            callback();
    });
}

} // namespace framework
