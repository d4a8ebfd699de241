// Debouncer and throttle owned by their caller: each instance has its own timer, so two of
// them never cancel each other.
#pragma once

#include "framework/one_shot_timer.h"

#include <QObject>
#include <functional>
#include <memory>

class Debouncer : public QObject {
    Q_OBJECT
public:
    explicit Debouncer(int delayMs, QObject* parent = nullptr);
    // Runs `action` once `delayMs` has passed without another call; a newer call replaces it
    // and starts the delay again, but never past the bound set by setMaxWait.
    void call(std::function<void()> action);
    // Runs the pending action at most `maxWait` after the first call it holds, however often it
    // is called since (zero, the default: no bound).
    void setMaxWait(std::chrono::milliseconds maxWait) { m_maxWait = maxWait; }
    void cancel();
    bool isPending() const { return m_timer->isActive(); }
    // Runs the pending action now (if any).
    void flush();

private:
    void run();

    const std::chrono::milliseconds m_delay;
    std::chrono::milliseconds m_maxWait{0};
    const std::unique_ptr<OneShotTimer> m_timer;
    const std::unique_ptr<OneShotTimer> m_bound;
    std::function<void()> m_action;
};

class Throttle : public QObject {
    Q_OBJECT
public:
    explicit Throttle(int intervalMs, QObject* parent = nullptr);
    // When idle, runs `action` `intervalMs` later; calls made until then are dropped (false).
    bool call(std::function<void()> action);
    void cancel();
    bool isPending() const { return m_timer->isActive(); }

private:
    const std::chrono::milliseconds m_interval;
    const std::unique_ptr<OneShotTimer> m_timer;
    std::function<void()> m_action;
};
