// What the user sees when the start-up fails: the reason, "重试" to run the start-up again and
// "退出" to close the application. Owned by the main window.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class StartupErrorPage : public QWidget {
    Q_OBJECT
public:
    StartupErrorPage(
        const QString& reason, std::function<void()> onRetry, std::function<void()> onQuit, QWidget* parent = nullptr);

    QPushButton* retryButton() const { return m_retry; }
    QPushButton* quitButton() const { return m_quit; }

private:
    QPushButton* m_retry;
    QPushButton* m_quit;
};
