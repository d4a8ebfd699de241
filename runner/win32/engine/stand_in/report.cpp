/*
 * Opens, appends and closes the file for each line, so earlier lines survive if the process dies.
 */
#include "engine/stand_in/report.h"

#include <windows.h>

#include <cstdio>

void Report(const std::string& line)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"TAVRIX_ENGINE_REPORT", path, MAX_PATH);
    // A value that does not fit returns the size it needs, so it is skipped like an unset one.
    if (length == 0 || length >= MAX_PATH)
        return;
    if (FILE* file = _wfopen(path, L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

// The bytes C3 A9 become "c3a9".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}
