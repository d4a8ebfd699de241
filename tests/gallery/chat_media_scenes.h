// Gallery scenes of the chat media views: the demo group's rows with media, an upload and a failed
// send; the input box with a quote and a panel; the picture preview and the video player.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> chatMediaScenes();
