// The window the UI draws in now: the active top-level window, else the first visible one.
#pragma once

class QWidget;

namespace framework {

QWidget* topWindow();

} // namespace framework
