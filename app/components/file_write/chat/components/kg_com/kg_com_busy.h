// A small shared step of the knowledge panels: closing the busy indicator they opened (never a
// notice that replaced it).
#pragma once

namespace kg_busy {

// Closes the overlay when it shows a busy caption or a progress.
void dismissLoading();

} // namespace kg_busy
