// Small shared steps of the knowledge panels: closing the busy indicator they opened (never a
// notice that replaced it) and emptying a layout before it is drawn again.
#pragma once

class QLayout;

namespace kg_busy {

// Closes the overlay when it shows a busy caption or a progress.
void dismissLoading();
// Empties a layout before its owner draws it again: every widget in it (nested layouts too) is
// hidden, loses its name and is deleted later, so nothing of the old drawing shows or is found by
// name.
void clearLayout(QLayout* layout);

} // namespace kg_busy
