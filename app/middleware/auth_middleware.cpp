/*
 * Guards routes by the stored "user_token": a non-null value lets the route go ahead, otherwise
 * redirect() answers "/login" and starts a delayed snackbar. The other hooks only log.
 */
#include "middleware/auth_middleware.h"

#include "framework/one_shot_timer.h"
#include "framework/overlay.h"
#include "utils/log/logger.h"
#include "utils/storage/loacal_storage.h"

#include <QDebug>
#include <QPointer>

namespace {

// The QPointer turns null if the overlay is destroyed during the sleep, for instance by
// appClose().
QCoro::Task<void> showLoginSnackbarLater(QPointer<Overlay> overlay)
{
    co_await OneShotTimer::sleep(AuthMiddleWare::kSnackbarDelay);
    if (overlay)
        overlay->showSnackbar(QStringLiteral("提示"), QStringLiteral("请先登录APP"));
}

} // namespace

AuthMiddleWare::AuthMiddleWare()
    : RouteMiddleware(0)
{
}

void AuthMiddleWare::onPageCalled(RouteEntry& entry)
{
    qDebug().noquote() << "onPageCalled----" + entry.name;
}

std::optional<QString> AuthMiddleWare::redirect(const QString&)
{
    qDebug().noquote() << "跳转中间件";
    // The record itself is a credential and never logged.
    const auto stored = LoacalStorage::instance().getJSON(QStringLiteral("user_token"));
    logger::debug(QStringLiteral("123"));
    // A sign-out stores JSON null under the key, so finding a value is not enough.
    if (stored && !stored->is_null())
        return std::nullopt;
    showLoginSnackbarLater(&Overlay::instance());
    return QStringLiteral("/login");
}

void AuthMiddleWare::onPageDispose()
{
    qDebug().noquote() << "auth middleware dispose";
}
