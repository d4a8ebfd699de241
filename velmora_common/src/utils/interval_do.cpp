/*
 * Limits calls in two independent ways: one compares clock readings and runs the function at once,
 * the other hands it to a debouncer.
 */
#include "utils/interval_do.h"

#include <QDateTime>

namespace velmora_common {

IntervalDo::IntervalDo(
    QObject* parent, std::chrono::milliseconds throttle, std::chrono::milliseconds debounce, Clock clock)
    : QObject(parent)
    , m_throttle(throttle)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_debouncer(int(debounce.count()), this)
{
}

void IntervalDo::drop(std::function<void()> f)
{
    m_debouncer.call(std::move(f));
}

void IntervalDo::run(const std::function<void()>& f)
{
    const qint64 now = m_clock();
    if (m_lastRun && now - *m_lastRun <= m_throttle.count())
        return;
    // Stored before the call, so a nested run() inside the interval is dropped.
    m_lastRun = now;
    f();
}

} // namespace velmora_common
