/*
 * Manages one top-level widget, held by a guarded pointer that turns null when the widget is
 * deleted. setMainWindow() has to come first, as it installs the event filter.
 * waitUntilReadyToShow() then sets flags, ground and position and keeps the call-back, which the
 * filter runs at the next Show event. maximize() remembers the geometry that unmaximize() puts
 * back.
 */
#include "utils/window/window_manager.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowManager& WindowManager::instance()
{
    static auto* manager = new WindowManager;
    return *manager;
}

void WindowManager::setMainWindow(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // The remembered geometry belonged to the previous window.
    m_normalGeometry = QRect();
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowManager::waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready)
{
    // Without a window the call-back is dropped, not kept for later.
    if (!m_window)
        return;
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlag(Qt::FramelessWindowHint, options.titleBarHidden);
    m_window->setWindowFlag(Qt::Tool, options.skipTaskbar);
    m_ground = options.backgroundColor;
    applyGround();
    m_window->setAutoFillBackground(true);
    if (options.center) {
        if (QScreen* screen = m_window->screen()) {
            QRect frame = m_window->geometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setGeometry(frame);
        }
    }
    // Changing the flags hides a shown window; it comes back as it was.
    if (wasVisible) {
        m_window->show();
        ready();
        return;
    }
    m_ready = std::move(ready);
}

void WindowManager::setDarkGround(std::optional<QColor> ground)
{
    m_darkGround = ground;
    // The fill is switched on when the options are applied. Before that the colour is just stored,
    // and applyGround() picks it up then.
    if (m_window && m_window->autoFillBackground())
        applyGround();
}

void WindowManager::applyGround()
{
    QPalette ground = m_window->palette();
    ground.setColor(QPalette::Window, m_darkGround.value_or(m_ground));
    m_window->setPalette(ground);
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    // The call-back is taken out before it runs, so it runs once even if it causes another Show
    // event.
    if (watched == m_window && event->type() == QEvent::Show && m_ready)
        std::exchange(m_ready, nullptr)();
    return QObject::eventFilter(watched, event);
}

bool WindowManager::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

// Fills the screen's available area even when already maximised: something outside may have
// moved the window since.
void WindowManager::maximize()
{
    if (!m_window)
        return;
    QScreen* screen = m_window->screen();
    if (!screen)
        return;
    // Asked before the geometry changes. A second call on a maximised window would otherwise store
    // the full screen area as the normal geometry.
    if (!m_window->isMaximized())
        m_normalGeometry = m_window->geometry();
    m_window->setGeometry(screen->availableGeometry());
    // Dropping the minimised state also restores a minimised window, which bringToFront() relies
    // on.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void WindowManager::unmaximize()
{
    if (!m_window || !m_window->isMaximized())
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
    // Not valid when the window was maximised by other means than maximize(); its size is then
    // left to the toolkit.
    if (m_normalGeometry.isValid())
        m_window->setGeometry(m_normalGeometry);
}

void WindowManager::bringToFront()
{
    if (!m_window)
        return;
    if (!m_window->isVisible())
        m_window->show();
    maximize();
    m_window->raise();
    m_window->activateWindow();
}
