// The colours of the side menus (left tab menu, foot tab menu, report cards, drawer), dark or
// light as the registered DarkThemeProvider says at build time (dark without one).
#pragma once

#include <QString>

struct MenuPalette {
    QString buttonHover;
    QString primaryText;
    QString secondaryText;
    QString card;
    QString divider;
    QString page;
    QString label;
    QString panel;

    static MenuPalette current();
    // The scheme the palette follows now.
    static bool dark();
};

// The menus' unread badge: the count, "99+" above 100; always shown, also as "0".
QString menuBadgeText(const QString& unreadCount);
