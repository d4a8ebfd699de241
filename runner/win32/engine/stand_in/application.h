// Stands in for the application library's entry point: records the arguments it receives and
// reaches the window-frame kit in the running process, as the application does.
#pragma once

#include <string>
#include <vector>

void RunApplicationEntryPoint(const std::vector<std::string>& arguments);
