#include "core/controller/push_controller.h"

#include "utils/log/logger.h"

namespace {

void unavailable(const QString& call)
{
    logger::debug(QStringLiteral("Getui %1: 推送服务不可用").arg(call));
}

} // namespace

void PushController::login(const QString& userID)
{
    unavailable(QStringLiteral("bindAlias ") + userID);
}

void PushController::logout()
{
    unavailable(QStringLiteral("unbindAlias"));
}

void PushController::setBadge(int count)
{
    unavailable(QStringLiteral("setBadge %1").arg(count));
}

void PushController::resetBadge()
{
    unavailable(QStringLiteral("resetBadge"));
}
