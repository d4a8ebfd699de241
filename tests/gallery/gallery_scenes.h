// The gallery's own routes ("/gallery/..."): views that no page of the client opens by name,
// built from the route's arguments and the demo data. Registered only in the gallery program.
#pragma once

#include "framework/route_entry.h"

#include <vector>

// Every gallery scene; each scene file adds its routes here.
std::vector<RouteEntry> galleryRoutes();

// A scene's route: no binding, no guard, no transition.
RouteEntry galleryRoute(const QString& name, std::function<QWidget*()> page);
