// The application's entry point, called by the runner with its arguments (UTF-8, without the
// program path) and its top-level window, before the window is shown. The start-up shows the
// window once its first page is in it (at once for an error in the arguments); the caller runs
// the event loop.
#pragma once

#include <QStringList>

class QWidget;

void appMain(const QStringList& arguments, QWidget* window);
