/*
 * Publishes the name of each called page as a "router" event on the bus; the other hooks only log.
 */
#include "middleware/init_middleware.h"

#include "utils/event_bus.h"
#include "utils/log/logger.h"

#include <QDebug>

InitMiddleWare::InitMiddleWare()
    : RouteMiddleware(-1)
{
}

void InitMiddleWare::onPageCalled(RouteEntry& entry)
{
    logger::debug(QStringLiteral("onPageCalled"));
    eventBus().fire(BusModel{QStringLiteral("router"), entry.name});
}

std::optional<QString> InitMiddleWare::redirect(const QString&)
{
    logger::debug(QStringLiteral("onRedirect"));
    // No value means no redirect, so the requested route goes ahead.
    return std::nullopt;
}

void InitMiddleWare::onBindingsStart(std::vector<std::shared_ptr<Binding>>&)
{
    logger::debug(QStringLiteral("onBindingsStart"));
}

void InitMiddleWare::onPageDispose()
{
    qDebug().noquote() << "auth middleware dispose";
}
