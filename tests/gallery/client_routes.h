// The arguments the client opens each of its routes with, on the demo data (the walk's stops and the
// contrast check's scenes).
#pragma once

#include "framework/route_entry.h"

#include <QString>

// Routes not named here open without arguments, as the client opens them.
RouteArguments clientRouteArguments(const QString& route);
