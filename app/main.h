// The application's entry point, called by the runner with its arguments (UTF-8, without the
// program path) and its top-level window, before the window is shown. Returns when the start-up
// has run; the caller shows the window and runs the event loop.
#pragma once

#include <QStringList>

class QWidget;

void appMain(const QStringList& arguments, QWidget* window);
