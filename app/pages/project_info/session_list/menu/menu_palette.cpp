#include "pages/project_info/session_list/menu/menu_palette.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/registry.h"

bool MenuPalette::dark()
{
    const auto* theme = Registry::instance().find<DarkThemeProvider>();
    return !theme || theme->isDark();
}

MenuPalette MenuPalette::current()
{
    if (dark())
        return {.buttonHover = QStringLiteral("#3A3A38"),
            .primaryText = QStringLiteral("#F2F2F0"),
            .secondaryText = QStringLiteral("#9A9A96"),
            .card = QStringLiteral("#2B2B29"),
            .divider = QStringLiteral("#4A4A47"),
            .page = QStringLiteral("#1F1F1E"),
            .label = QStringLiteral("#FFFFFF"),
            .panel = QStringLiteral("#262624")};
    return {.buttonHover = QStringLiteral("#E8E6DF"),
        .primaryText = QStringLiteral("#1E1D1C"),
        .secondaryText = QStringLiteral("#6B6B67"),
        .card = QStringLiteral("#FFFFFF"),
        .divider = QStringLiteral("#D9D6CC"),
        .page = QStringLiteral("#F5F3ED"),
        .label = QStringLiteral("#FFFFFF"),
        .panel = QStringLiteral("#FAF9F5")};
}

QString menuBadgeText(const QString& unreadCount)
{
    bool ok = false;
    const qint64 count = unreadCount.toLongLong(&ok);
    return ok && count > 100 ? QStringLiteral("99+") : unreadCount;
}
