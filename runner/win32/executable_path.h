// The full path of the running executable, as the system reports it.
#pragma once

#include <string>

std::wstring ExecutablePath();
