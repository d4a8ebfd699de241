// Gallery scenes of the report page ("/gallery/report_page", "/gallery/outline_generation").
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> reportScenes();
