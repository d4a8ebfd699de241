// Small shared steps of the knowledge panels: closing the busy indicator they opened (never a
// notice that replaced it) and the file dialog of their uploads.
#pragma once

#include <QStringList>

class QLayout;

namespace kg_busy {

// Closes the overlay when it shows a busy caption or a progress.
void dismissLoading();
// Empties a layout before its owner draws it again: every widget in it (nested layouts too) is
// hidden, detached and deleted later, so nothing of the old drawing stays findable or visible.
void clearLayout(QLayout* layout);
// One file, or several; an empty list when the user cancelled.
QStringList pickWithDialog(bool several);

} // namespace kg_busy
