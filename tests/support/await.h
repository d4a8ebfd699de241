// Helpers that wait for coroutines and signals by running the event loop, with a time-out
// stretched on a slow machine (wait_limits.h).
#pragma once

#include "wait_limits.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace testing_support {

// Thrown when an awaited task did not finish in time.
struct AwaitTimeout : std::runtime_error {
    AwaitTimeout()
        : std::runtime_error("awaited task timed out")
    {
    }
};

namespace detail {
// What the driver hands back. The driver's frame shares it: an await that gave up leaves its task
// running (a QCoro task cannot be stopped from outside: destroying a suspended frame leaves it the
// continuation of whatever it awaits), and when that task ends later its result lands here, never
// in the stack of the await that is gone.
template <typename T> struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline void spinUntil(const bool& done, int timeoutMs)
{
    const qint64 limit = stretched(std::chrono::milliseconds(timeoutMs)).count();
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        throw AwaitTimeout();
}
} // namespace detail

// Runs the event loop until the task finishes; returns its value or rethrows its exception. On a
// time-out the task goes on; what it gives later is dropped.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 5000)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    // The driver runs to its end (and frees itself) whether or not this waits for it.
    detail::drive(std::move(task), outcome);
    detail::spinUntil(outcome->done, timeoutMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// Runs the event loop until the predicate holds; false on time-out.
[[nodiscard]] inline bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000)
{
    const qint64 limit = stretched(std::chrono::milliseconds(timeoutMs)).count();
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        if (clock.elapsed() >= limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Delivers the calls already queued (the subjects' and the event bus's deliveries), without
// letting time pass: what a queued call would do has happened when it returns.
inline void deliverQueued()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace testing_support
