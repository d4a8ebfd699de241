// Gallery scenes of calls: a call placed to a demo peer over the main window, optionally
// minimised into the small window.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> callScenes();
