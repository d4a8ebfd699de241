// Debounce and throttle wrappers for the pages: each wrapper owns its own timer, a child of its
// owner, so a wrapper never cancels another's action and nothing runs after the owner is gone.
#pragma once

#include <QObject>
#include <functional>

// Each call restarts the wrapper's timer with `delayMs`; `action` runs when it fires.
std::function<void()> slDebounce(std::function<void()> action, int delayMs, QObject* owner);
// A call while the wrapper's 500 ms timer is idle starts it and `action` runs when it fires;
// calls while it runs are dropped.
std::function<void()> slThrottle(std::function<void()> action, QObject* owner);
