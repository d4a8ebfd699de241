// One named route of the route table: how its page is built, which binding registers its
// controllers, how it enters and which middleware runs before it opens.
#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class Binding;
class QWidget;
class RouteMiddleware;

using RouteArguments = QVariantMap;

enum class Transition {
    None,
    RightToLeft,
    Fade,
};

struct RouteEntry {
    QString name;
    // Builds the page view; runs after the bindings, inside the route's registry scope.
    std::function<QWidget*()> page;
    std::vector<std::shared_ptr<Binding>> bindings;
    Transition transition = Transition::RightToLeft;
    // Run in ascending priority order (stable for equal priorities).
    std::vector<std::shared_ptr<RouteMiddleware>> middlewares;
};
