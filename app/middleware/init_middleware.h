// The route observer: announces every routed page on the event bus ("router" with the route's
// name) and never redirects. Shared by the route table's entries.
#pragma once

#include "framework/route_middleware.h"

class InitMiddleWare : public RouteMiddleware {
public:
    InitMiddleWare();

    void onPageCalled(RouteEntry& entry) override;
    std::optional<QString> redirect(const QString& route) override;
    void onBindingsStart(std::vector<std::shared_ptr<Binding>>& bindings) override;
    void onPageDispose() override;
};
