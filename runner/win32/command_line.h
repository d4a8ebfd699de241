// The process's command line as the UTF-8 arguments the application's entry point receives.
#pragma once

#include <string>
#include <vector>

// Arguments without the program path, in order; an argument that cannot be converted is "".
std::vector<std::string> CommandLineAsUtf8();
// UTF-8 of a NUL-terminated UTF-16 text; "" for null, empty or invalid text (an unpaired surrogate).
std::string WideToUtf8(const wchar_t* text);
