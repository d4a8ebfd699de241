// Gallery scenes of the KAG knowledge bases: the material panel's KAG section, the question
// answering half way through an answer, the task list, the creation dialog and a job's log.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> kagScenes();
