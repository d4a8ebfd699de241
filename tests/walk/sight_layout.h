// Where the texts and controls in sight lie: a text over another text, a text cut at the top or
// bottom by what holds it (not a list that scrolls), a title cut by its ellipsis to fewer than
// four characters, a widget reaching out of the window, and a menu or window opened outside it.
#pragma once

#include <QStringList>

class QWidget;

namespace layout {

// The faults of the texts and widgets under `root` in `window`.
QStringList layoutFaults(QWidget& window, QWidget* root);

// The popups and windows of our own shown now that reach out of `window`, each named.
QStringList escapedWindows(const QWidget& window);

// Whether `window` is one of Qt's own file, colour or font dialogs: they stand in for the
// desktop's, not the client's design, and are not looked at.
bool standsInForDesktop(const QWidget& window);

} // namespace layout
