// Runs a callback after the next frame the UI draws: the next repaint of the visible top-level
// window (also one shown before the event loop's next turn), or that turn when no window is
// shown. The callback belongs to `context` and is dropped when the context is gone.
#pragma once

#include <QObject>
#include <functional>

namespace framework {

void runAfterNextFrame(QObject* context, std::function<void()> callback);

} // namespace framework
