// The application's entry point, called by the runner with its arguments (without the program
// path). Brings the application up and shows the main window; returns when the window is shown.
#pragma once

#include <QStringList>

class QWidget;

// Returns the top-level window, owned by the caller.
QWidget* appMain(const QStringList& arguments);
