// Wrappers that react to what happens around a view: `FocusDetector` tells when its child comes
// fully into sight or goes wholly out of it (reports batched, at most one every 500 ms) and, while
// the child is visible, when the application goes to the background or comes back;
// `TouchCloseSoftKeyboard` takes the focus from the text field that has it when its child is
// pressed, and lets the press reach the child. Each owns its child.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velmora_common {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Where the application's lifecycle comes from: Qt's application state by default; tests hand in
// their own and emit `changed`.
class AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    explicit AppLifecycleSource(QObject* parent = nullptr);
    // The process's source over QGuiApplication::applicationStateChanged.
    static AppLifecycleSource* application();
    static AppLifecycleState fromApplicationState(Qt::ApplicationState state);

signals:
    void changed(velmora_common::AppLifecycleState state);
};

class FocusDetector : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReportIntervalMs = 500;

    struct Callbacks {
        std::function<void()> onVisibilityGained;
        std::function<void()> onVisibilityLost;
        std::function<void()> onForegroundGained;
        std::function<void()> onForegroundLost;
    };

    FocusDetector(
        QWidget* child, Callbacks callbacks, AppLifecycleSource* lifecycle = nullptr, QWidget* parent = nullptr);

    bool isChildVisible() const { return m_childVisible; }
    bool isInForeground() const { return m_inForeground; }

    // One visibility report: the child's size and its visible rectangle in its own coordinates.
    void notifyVisibilityStatusChange(const QSizeF& size, const QRectF& visible);
    void notifyPlaneTransition(AppLifecycleState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleReport();
    void report();

    QWidget* m_child;
    Callbacks m_callbacks;
    bool m_childVisible = false;
    bool m_inForeground = true;
    QTimer m_batch;
    QList<QPointer<QObject>> m_watched;
};

class TouchCloseSoftKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchCloseSoftKeyboard(QWidget* child, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
};

} // namespace velmora_common
