// The report page's role colours, light or dark as the theme is when a view builds.
#pragma once

#include <QColor>

struct ReportPalette {
    QColor page; // page and outline pane background
    QColor editor; // editor pane background
    QColor text;
    QColor hint;
    QColor divider;
    QColor dialog; // dialog background
    QColor question; // the user's question bubble
    QColor accent = QColor(0xFF257CFF);
    QColor handleActive = QColor(0xFF757575);

    static bool dark();
    static ReportPalette current();
};
