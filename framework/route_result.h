// The result a route hands back to whoever opened it. Completed once (later completions are
// ignored); the awaiting coroutine resumes on the next turn of the event loop, never inside the
// call that completed it.
#pragma once

#include <QCoroTask>
#include <QVariant>
#include <coroutine>
#include <memory>

namespace framework {

class RouteResult {
public:
    void complete(const QVariant& value);
    bool isDone() const { return m_done; }

    // A task that finishes with the value.
    static QCoro::Task<QVariant> wait(std::shared_ptr<RouteResult> result);

private:
    // Holds the result by pointer: a copied awaiter still resumes the right coroutine.
    struct Awaiter {
        std::shared_ptr<RouteResult> result;
        bool await_ready() const noexcept { return result->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { result->m_waiter = waiter; }
        QVariant await_resume() const { return result->m_value; }
    };

    QVariant m_value;
    bool m_done = false;
    std::coroutine_handle<> m_waiter;
};

} // namespace framework
