// The main window's manager: the options the start-up sets (no system title bar, centred, white
// ground), the call-back once the window is ready to show, maximising and bringing the window to
// the front. Maximising sets the window's maximised state and also fills the screen's available
// area, so a frameless window is maximised with or without a window manager. One instance for
// the process.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

struct WindowOptions {
    bool titleBarHidden = true;
    bool center = true;
    QColor backgroundColor = Qt::white;
    bool skipTaskbar = false;
};

class WindowManager : public QObject {
    Q_OBJECT
public:
    static WindowManager& instance();

    // The top-level window the application lives in (the runner's window).
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return m_window; }
    bool isInitialized() const { return m_window != nullptr; }

    // Applies `options`; `ready` runs once the window has been shown (at once when it already is).
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready);
    // The window's ground in the dark theme (none: the options' ground, that of the light theme).
    // The pages that paint no ground of their own show it.
    void setDarkGround(std::optional<QColor> ground);

    bool isMaximized() const;
    void maximize();
    void unmaximize();
    // Brings the window to the front, maximised and active (a second start asks for it).
    void bringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyGround();

    QPointer<QWidget> m_window;
    QColor m_ground = Qt::white;
    std::optional<QColor> m_darkGround;
    QRect m_normalGeometry;
    std::function<void()> m_ready;
};
