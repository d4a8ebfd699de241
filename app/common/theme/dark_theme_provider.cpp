/*
 * Restores the stored dark flag, builds the matching theme and gives views one place to read it.
 * switchTheme replaces the theme before it emits changed, so a listener that calls currentTheme()
 * already gets the new colours.
 */
#include "common/theme/dark_theme_provider.h"

#include "framework/registry.h"
#include "global.h"

DarkThemeProvider::DarkThemeProvider()
{
    m_isDark = stringToBool(Global::getStorageStrModel(QStringLiteral("isDark")).value_or(QString()));
    switchTheme(m_isDark);
}

void DarkThemeProvider::switchTheme(bool dark)
{
    m_isDark = dark;
    m_themeData = dark ? ThemeData::darkTheme() : ThemeData::light();
    emit changed();
}

bool DarkThemeProvider::stringToBool(const QString& text)
{
    return text.toLower() == QLatin1String("true");
}

const ThemeData& currentTheme()
{
    static const ThemeData fallback = ThemeData::light();
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<DarkThemeProvider>())
        return fallback;
    return registry.find<DarkThemeProvider>()->themeData();
}
