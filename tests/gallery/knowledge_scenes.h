// The gallery's scenes of the knowledge-layer panel: the project panel, the expert panel, the
// picker, the template list, a file's preview and the writing-points form.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> knowledgeScenes();
