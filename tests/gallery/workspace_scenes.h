// Gallery scenes of the AI workspace: its pages with a right pane or a drawer open, as a user gets
// them after a click.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> workspaceScenes();
