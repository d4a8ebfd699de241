/*
 * Wraps an action in a copyable closure that passes each call to a timer object.
 */
#include "utils/rate_limit.h"

#include "framework/debouncer.h"

#include <QPointer>

namespace {
constexpr int kThrottleMs = 500;
}

std::function<void()> slDebounce(std::function<void()> action, int delayMs, QObject* owner)
{
    // Copies of the closure share this object; once it is deleted the pointer reads null and calls
    // do nothing.
    QPointer<Debouncer> debouncer = new Debouncer(delayMs, owner);
    return [debouncer, action = std::move(action)] {
        if (debouncer)
            debouncer->call(action);
    };
}

std::function<void()> slThrottle(std::function<void()> action, QObject* owner)
{
    QPointer<Throttle> throttle = new Throttle(kThrottleMs, owner);
    return [throttle, action = std::move(action)] {
        if (throttle)
            throttle->call(action);
    };
}
