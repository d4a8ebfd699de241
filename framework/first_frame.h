// Lets a page that shows what it loads keep its entrance until it has it. The page marks itself
// held while it is built; the router then adds it to its host at once but makes it current (and
// slides it in) only when the page is released, or after kFirstFrameWaitMs, when the page shows
// its loading places instead. The hold belongs to the page and dies with it.
#pragma once

#include <chrono>

class QObject;
class QWidget;

namespace framework {

// How long a click may wait for the page's data before the page slides in with loading places.
inline constexpr std::chrono::milliseconds kFirstFrameWaitMs{180};

// `page` does not show what it will show yet. Call while the page is built.
void holdFirstFrame(QWidget* page);
// `page` shows what it loaded (or gave up loading): a held entrance starts. No-op when not held.
void releaseFirstFrame(QWidget* page);
// The object whose destruction tells that `page` was released; null when it is not held.
QObject* firstFrameHold(const QWidget* page);

} // namespace framework
