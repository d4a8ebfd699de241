// Gallery scenes of the chat panels: the expert panel (optionally after one question, with a code
// tile's preview pane open), the amendment panel (form, running or finished, or its history), the
// floating expert window over a page and the material panel's external-information chat.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> panelScenes();
