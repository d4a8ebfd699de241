// Runs a callback after the next frame the UI draws: the next repaint of the visible top-level
// window, or the next turn of the event loop when no window is shown. The callback belongs to
// `context` and is dropped when the context is gone.
#pragma once

#include <QObject>
#include <functional>

namespace framework {

void runAfterNextFrame(QObject* context, std::function<void()> callback);

} // namespace framework
