// Gallery scenes of the AI assistants: the two assistant panels over the main window, and the
// group-task assistant with its role picker open.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> assistantScenes();
