// Gallery scenes of the task pages: a member's task page (a swiped row, the add sheet with its
// marks, the detail dialog), the task team with its company-member picker, and the
// project-creation chat after an answer.
#pragma once

#include "framework/route_entry.h"

#include <vector>

std::vector<RouteEntry> taskScenes();
