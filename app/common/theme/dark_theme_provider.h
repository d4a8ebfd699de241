// The application's light or dark choice and the theme built from it. The root view creates the
// one instance and registers it for the whole run; views read it through currentTheme().
#pragma once

#include "common/theme/theme_data.h"

#include <QObject>

class DarkThemeProvider : public QObject {
    Q_OBJECT
public:
    // Reads the stored choice "isDark" and builds its theme.
    DarkThemeProvider();

    bool isDark() const { return m_isDark; }
    const ThemeData& themeData() const { return m_themeData; }

    // Builds the theme for `dark` and tells the listeners; the caller stores the choice.
    void switchTheme(bool dark);

    // True exactly when the lower-cased text is "true".
    static bool stringToBool(const QString& text);

signals:
    void changed();

private:
    bool m_isDark = false;
    ThemeData m_themeData = ThemeData::light();
};

// The registered provider's theme, or the light theme when none is registered (views built
// before the root view, tests).
const ThemeData& currentTheme();
