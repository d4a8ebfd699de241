/*
 * Reads the setting from the current user's registry on each call; a missing or non-DWORD value
 * yields nothing, and 0 means dark.
 */
#include "frame_theme.h"

#include <windows.h>

std::optional<bool> FrameThemeIsDark()
{
    DWORD useLightTheme = 0;
    DWORD size = sizeof(useLightTheme);
    const LSTATUS status
        = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &useLightTheme, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return useLightTheme == 0;
}
