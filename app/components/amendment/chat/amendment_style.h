// The amendment views' violet (the diagonal gradient of their badges, cards and action button) and
// their small grey notes.
#pragma once

#include "common/theme/dark_theme_provider.h"

#include <QString>

namespace amendment_style {

inline const QString kGradient
    = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #6565F1, stop:1 #895CF5)");

// Counters, limits and statuses: the theme's note colour, 12 px.
inline QString noteStyle()
{
    return QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().noteTextColor.name());
}

} // namespace amendment_style
