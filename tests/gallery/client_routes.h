// The arguments the client opens each of its routes with, on the demo data (the walk's stops and the
// contrast check's scenes).
#pragma once

#include "framework/route_entry.h"

#include <QString>

// Routes not named here open without arguments, as the client opens them.
RouteArguments clientRouteArguments(const QString& route);

// The arguments of a gallery scene that shows a client page on its demo data: that page's (the
// workspace scenes as "/project_manager", the session list's drawer as "/session_list"); none for
// the others.
RouteArguments galleryRouteArguments(const QString& route);
