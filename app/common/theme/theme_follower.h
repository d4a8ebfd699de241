// Keeps views in the current theme: a view's styling runs once and again after every theme
// change while the view lives, and the application palette follows the theme. The one way pages
// restyle when the dark mode is switched.
#pragma once

#include "common/theme/theme_data.h"

#include <functional>

class QWidget;

// Runs `apply` with the current theme now and after every change of the registered provider,
// while `view` exists.
void followTheme(QWidget* view, std::function<void(const ThemeData&)> apply);

// For a view whose ground does not follow the theme (a white sheet, a light page): the texts and
// fields in it without colours of their own keep those of the theme that ground belongs to (light
// or dark), so they read on it in either theme. Call it after the view's own style sheet is set.
void keepGroundTheme(QWidget* view, const QColor& ground);

// Sets the application palette and the main window's ground from `theme` and repaints every view
// (painted colours follow).
void applyApplicationTheme(const ThemeData& theme);
