/*
 * Delays actions with one-shot timers. Debouncer restarts its delay on each call and keeps the
 * newest action; Throttle keeps the first and refuses others while its timer runs.
 */
#include "framework/debouncer.h"

namespace {

void runPending(std::function<void()>& pending)
{
    // The slot is emptied before the action runs, so an action that calls call() again keeps its
    // new one.
    if (auto action = std::exchange(pending, nullptr))
        action();
}

} // namespace

Debouncer::Debouncer(int delayMs, QObject* parent)
    : QObject(parent)
    , m_delay(delayMs)
    , m_timer(OneShotTimer::create())
    , m_bound(OneShotTimer::create())
{
    connect(m_timer.get(), &OneShotTimer::timeout, this, &Debouncer::run);
    connect(m_bound.get(), &OneShotTimer::timeout, this, &Debouncer::run);
}

void Debouncer::call(std::function<void()> action)
{
    // Tested before m_timer restarts, so the bound counts from a burst's first call. With delay
    // 300 and bound 1000, calls every 200 ms still run at about 1000.
    if (!m_timer->isActive() && m_maxWait.count() > 0)
        m_bound->start(m_maxWait);
    m_action = std::move(action);
    m_timer->start(m_delay);
}

void Debouncer::cancel()
{
    m_timer->stop();
    m_bound->stop();
    m_action = nullptr;
}

void Debouncer::flush()
{
    run();
}

void Debouncer::run()
{
    m_timer->stop();
    m_bound->stop();
    runPending(m_action);
}

Throttle::Throttle(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_interval(intervalMs)
    , m_timer(OneShotTimer::create())
{
    connect(m_timer.get(), &OneShotTimer::timeout, this, [this] { runPending(m_action); });
}

bool Throttle::call(std::function<void()> action)
{
    if (m_timer->isActive())
        return false;
    m_action = std::move(action);
    m_timer->start(m_interval);
    return true;
}

void Throttle::cancel()
{
    m_timer->stop();
    m_action = nullptr;
}
