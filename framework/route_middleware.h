// A route guard: hooks the router calls while it opens and disposes a route. Guards run in
// ascending priority order; a redirect restarts the resolution with the target's own guards.
#pragma once

#include "framework/route_entry.h"

#include <optional>

class RouteMiddleware {
public:
    explicit RouteMiddleware(int priority = 0)
        : m_priority(priority)
    {
    }
    virtual ~RouteMiddleware() = default;

    int priority() const { return m_priority; }

    // The route was asked for; the entry may be changed or replaced.
    virtual void onPageCalled(RouteEntry& entry) { Q_UNUSED(entry); }
    // A route name to open instead of `route`, or nothing to let it open.
    virtual std::optional<QString> redirect(const QString& route)
    {
        Q_UNUSED(route);
        return std::nullopt;
    }
    // The bindings are about to run; they may be changed.
    virtual void onBindingsStart(std::vector<std::shared_ptr<Binding>>& bindings) { Q_UNUSED(bindings); }
    // The route's page left the navigation stack.
    virtual void onPageDispose() { }

private:
    int m_priority;
};
