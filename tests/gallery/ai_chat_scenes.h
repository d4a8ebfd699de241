// Gallery scenes of the project conversation page: "/ai_chat" opened on a demo conversation as the
// conversation list opens it, optionally with the review form or the drop panel showing.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> aiChatScenes();
