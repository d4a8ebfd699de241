// Gallery scenes of the chat panels: the expert panel (optionally after one question, with a code
// tile's preview pane open), the amendment panel (form, running or finished, or its history) and
// the floating expert window over a page.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> panelScenes();
