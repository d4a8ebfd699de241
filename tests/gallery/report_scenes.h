// Gallery scenes of the report page ("/gallery/report_page", "/gallery/outline_generation") and its
// chat ("/gallery/report_chat", "/gallery/report_chat_preview").
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> reportScenes();
