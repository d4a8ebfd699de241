// The stand-in engine's record of what it was asked to do, one line per event, appended to the
// file that TAVRIX_ENGINE_REPORT names (nothing is written when it is not set).
#pragma once

#include <string>

void Report(const std::string& line);
std::string Hex(const std::string& bytes);
