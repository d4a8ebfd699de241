// The dark or light frame decision from the user's "AppsUseLightTheme" registry value.
#include "check.h"
#include "frame_theme.h"

#include <windows.h>

namespace {

// The path is relative to HKEY_CURRENT_USER, and every registry call of the case shares it, so the
// rows write and delete one and the same value.
constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Emptiness is tested before the dereference, so an optional holding false gives "light" and only
// an empty one gives "unread".
const char* Text(const std::optional<bool>& dark)
{
    return !dark ? "unread" : *dark ? "dark" : "light";
}

} // namespace

TEST_CASE(FrameIsDarkOnlyWhenAppsUseLightThemeIsZero)
{
    struct Row {
        const char* name;
        DWORD type; // REG_NONE: no value
        DWORD number;
        const char* expected;
    };
    const Row rows[] = {
        {"0", REG_DWORD, 0, "dark"},
        {"1", REG_DWORD, 1, "light"},
        {"2", REG_DWORD, 2, "light"},
        {"missing", REG_NONE, 0, "unread"},
        {"text \"0\"", REG_SZ, 0, "unread"},
    };
    for (const Row& row : rows) {
        // Each row starts without the value; otherwise the "missing" row would find the number 2
        // left by the row before it.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
        if (row.type == REG_DWORD)
            RegSetKeyValueW(
                HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &row.number, sizeof(row.number));
        // The size is in bytes and includes the terminating null: two characters of two bytes, 4
        // in all.
        if (row.type == REG_SZ)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_SZ, L"0", 2 * sizeof(wchar_t));
        if (!CHECK_EQ(std::string(Text(FrameThemeIsDark())), std::string(row.expected)))
            std::printf("      for the value %s\n", row.name);
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
}
