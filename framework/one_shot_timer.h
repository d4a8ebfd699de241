// The one-shot timer behind debouncers, throttles and notice durations: a QTimer, unless a test
// installs its own source and moves time by hand, so that no test depends on wall-clock gaps.
// Each timer belongs to its owner (never one process-wide timer).
#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class OneShotTimer : public QObject {
    Q_OBJECT
public:
    using Source = std::function<std::unique_ptr<OneShotTimer>()>;

    // A new timer from the installed source (a QTimer by default).
    static std::unique_ptr<OneShotTimer> create();
    // Tests: timers made from now on come from `source`; an empty one restores QTimer.
    static void setSourceForTests(Source source);
    // A pause in a coroutine, on a timer from the installed source.
    static QCoro::Task<void> sleep(std::chrono::milliseconds delay);

    // Starts, or restarts, the countdown: timeout() follows `delay` later unless stopped.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};
