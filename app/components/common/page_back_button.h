// The back button of a page's own title bar: a flat 28 x 28 button with the back arrow tinted in
// the given colour; a tap leaves the page (Router::back). Owned by its bar.
#pragma once

#include <QColor>
#include <QString>

class QPushButton;

QPushButton* pageBackButton(const QColor& tint, const QString& objectName);
