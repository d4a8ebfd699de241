// Gallery scenes of the project detail page's owner views (a swiped row, the settings drawer, the
// add-members sheet) and of the notes panel inside a project.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> projectScenes();
