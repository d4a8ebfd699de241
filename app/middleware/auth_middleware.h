// The login guard: a route opened while no login record is stored goes to "/login" instead, and
// the snackbar "请先登录APP" follows a second later. Checks only that a record is stored; an
// expired one is caught by the server's 401. Shared by the route table's entries.
#pragma once

#include "framework/route_middleware.h"

#include <chrono>

class AuthMiddleWare : public RouteMiddleware {
public:
    static constexpr std::chrono::milliseconds kSnackbarDelay{1000};

    AuthMiddleWare();

    void onPageCalled(RouteEntry& entry) override;
    std::optional<QString> redirect(const QString& route) override;
    void onPageDispose() override;
};
