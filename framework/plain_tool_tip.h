// A tooltip that shows its text as it stands: Qt renders a tooltip that looks like HTML as HTML.
#pragma once

#include <QString>

QString plainToolTip(const QString& text);
