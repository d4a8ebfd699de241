/*
 * Splits the process's command line into UTF-16 arguments, skips the first and converts the others
 * one by one, so an argument that fails keeps its position as an empty string.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

std::vector<std::string> CommandLineAsUtf8()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(WideToUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // Length -1 makes the count include the terminating NUL, hence the minus one: "é" gives 3 - 1
    // = 2. A failed call gives 0 - 1 = -1.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr) - 1;
    if (length <= 0)
        return {};
    std::string utf8(length, '\0');
    const int written = WideCharToMultiByte(
        CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)), utf8.data(), length, nullptr, nullptr);
    return written == 0 ? std::string() : utf8;
}
