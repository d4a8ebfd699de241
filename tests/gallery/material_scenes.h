// Gallery scenes of the project materials: the material panel, the start-point page, the
// knowledge picker and the template list, on the demo project 3106.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> materialScenes();
