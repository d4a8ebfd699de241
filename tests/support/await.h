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
#include <optional>
#include <stdexcept>

namespace testing_support {

// Thrown when an awaited task did not finish in time.
struct AwaitTimeout : std::runtime_error {
    AwaitTimeout()
        : std::runtime_error("awaited task timed out")
    {
    }
};

namespace detail {
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<T>& out, std::exception_ptr& error, bool& done)
{
    try {
        out.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}
inline QCoro::Task<void> drive(QCoro::Task<void> task, std::exception_ptr& error, bool& done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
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

// Runs the event loop until the task finishes; returns its value or rethrows its exception.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 5000)
{
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive(std::move(task), out, error, done);
    detail::spinUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

inline void await(QCoro::Task<void> task, int timeoutMs = 5000)
{
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive(std::move(task), error, done);
    detail::spinUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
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

// Runs the event loop for a while (to show that something does NOT happen).
inline void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

} // namespace testing_support
