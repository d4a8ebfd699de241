// The colours of one theme (light or dark) that the views read. A plain value made by
// DarkThemeProvider::switchTheme.
#pragma once

#include <QColor>

struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
};

struct ThemeData {
    bool dark = false;
    QColor primaryColor;
    QColor cardColor;
    QColor canvasColor;
    QColor dialogBackgroundColor;
    QColor indicatorColor;
    QColor hintColor;
    // Texts that open something (links, outlined buttons, amounts): the accent blue, lightened in
    // the dark theme so it reads on the dark cards.
    QColor linkColor;
    // Secondary texts (dates, ids, notes, placeholders): the design's blue-grey, lightened in the
    // dark theme so it reads on the dark cards.
    QColor secondaryTextColor;
    // Notes, counters and record dates: the design's neutral grey; in the dark theme the secondary
    // text colour.
    QColor noteTextColor;
    // Texts that warn or delete: the alert red, lightened in the dark theme.
    QColor alertTextColor;
    ColorScheme colorScheme;

    static ThemeData light();
    static ThemeData darkTheme();
};

// The application's accent blue and alert red.
inline const QColor kAccentColor = QColor(0x25, 0x7C, 0xFF);
inline const QColor kAlertColor = QColor(0xF0, 0x41, 0x41);
