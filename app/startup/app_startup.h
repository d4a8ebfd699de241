// The application's start-up, in its fixed order: the IM-side configuration, the credentials
// from the desktop's secret service (awaited, the event loop runs meanwhile), the four
// long-lived controllers, the window options (frameless, centred, white; maximised 200 ms after
// it is ready), the global state, then the root view. A failure is logged and shows an error page
// with "重试" and "退出" instead of a blank window. The window is shown by the start-up once the
// first route or the error page is in it. Owned by the entry point's caller.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

class MyApp;
class QWidget;

// What tests replace in the start-up.
struct StartupSteps {
    // The global state's initialisation (tests make it fail); Global::init when empty.
    std::function<void()> initGlobal;
    std::chrono::milliseconds maximiseDelay{200};
};

class AppStartup : public QObject {
    Q_OBJECT
public:
    using Steps = StartupSteps;

    // Mounts into `window` (the runner's top-level window).
    explicit AppStartup(QWidget* window, Steps steps = {});

    void run();

    // The mounted application view, or nullptr while the error page shows.
    MyApp* application() const;
    QWidget* content() const;

signals:
    // The root view is mounted and its first route opened.
    void mounted();

private:
    QCoro::Task<void> loadSecretsThenStart();
    void routine();
    void registerControllers();
    void configureWindow();
    void mountRootView();
    void showFailure(const QString& reason);
    void setContent(QWidget* content);
    void showWindow();

    QPointer<QWidget> m_window;
    Steps m_steps;
    QPointer<QWidget> m_content;
    QPointer<MyApp> m_application;
    bool m_windowConfigured = false;
};
