// The amendment views' violet: the diagonal gradient of their badges, cards and action button.
#pragma once

#include <QString>

namespace amendment_style {

inline const QString kGradient
    = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #6565F1, stop:1 #895CF5)");

} // namespace amendment_style
