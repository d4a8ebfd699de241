// Whether the system asks apps for a dark look, from the user's "AppsUseLightTheme" setting.
#pragma once

#include <optional>

// True for dark, false for light, nothing when the setting cannot be read.
std::optional<bool> FrameThemeIsDark();
