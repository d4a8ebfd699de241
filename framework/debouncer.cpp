#include "framework/debouncer.h"

Debouncer::Debouncer(int delayMs, QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &Debouncer::flush);
}

void Debouncer::call(std::function<void()> action)
{
    m_action = std::move(action);
    m_timer.start();
}

void Debouncer::cancel()
{
    m_timer.stop();
    m_action = nullptr;
}

void Debouncer::flush()
{
    m_timer.stop();
    if (auto action = std::exchange(m_action, nullptr))
        action();
}

Throttle::Throttle(int intervalMs, QObject* parent)
    : QObject(parent)
{
    m_window.setSingleShot(true);
    m_window.setInterval(intervalMs);
}

bool Throttle::call(const std::function<void()>& action)
{
    if (m_window.isActive())
        return false;
    m_window.start();
    action();
    return true;
}
