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
    co_return co_await Awaiter{std::move(result)};
}

} // namespace framework
