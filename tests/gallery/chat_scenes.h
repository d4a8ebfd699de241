// Gallery scenes of the chat views: message rows of the demo group, the long-press menu, the map.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> chatScenes();
