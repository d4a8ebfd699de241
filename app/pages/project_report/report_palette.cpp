/*
 * Picks the page's colours from the theme at the moment of the call. The result is a plain value,
 * so a view has to ask again to see a later theme change.
 */
#include "pages/project_report/report_palette.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/registry.h"

bool ReportPalette::dark()
{
    const auto* theme = Registry::instance().find<DarkThemeProvider>();
    // Without a registered provider the page counts as light.
    return theme && theme->isDark();
}

ReportPalette ReportPalette::current()
{
    if (dark())
        return {.page = QColor(0xFF1F1F1E),
            .editor = QColor(0xFF2B2B29),
            .text = QColor(0xFFF2F2F0),
            .hint = QColor(0xFF9A9A96),
            .divider = QColor(0xFF4A4A47),
            .dialog = QColor(0xFF2B2B29),
            .question = QColor(0xFF24344D),
            .accent = currentTheme().linkColor};
    // Members left out keep their header defaults: accent and handleActive here, handleActive
    // alone in the dark set.
    return {.page = QColor(0xFFF5F6F8),
        .editor = QColor(0xFFFFFFFF),
        .text = QColor(0xFF1F2329),
        .hint = QColor(0xFF646A73),
        .divider = QColor(0xFFDEE0E3),
        .dialog = QColor(0xFFFFFFFF),
        .question = QColor(0xFFEAF2FF)};
}
