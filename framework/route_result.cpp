#include "framework/route_result.h"

#include <QCoreApplication>
#include <QTimer>

namespace framework {

void RouteResult::complete(const QVariant& value)
{
    if (m_done)
        return;
    m_done = true;
    m_value = value;
    if (m_waiter)
        QTimer::singleShot(0, qApp, [waiter = std::exchange(m_waiter, nullptr)] { waiter.resume(); });
}

QCoro::Task<QVariant> RouteResult::wait(std::shared_ptr<RouteResult> result)
{
    // A named awaiter: GCC 12 destroys a temporary awaiter inside co_await twice, which
    // released the shared result twice.
    Awaiter awaiter{std::move(result)};
    co_return co_await awaiter;
}

} // namespace framework
