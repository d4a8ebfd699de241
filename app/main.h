// The application's entry point, called by the runner with its arguments (UTF-8, without the
// program path) and its top-level window, before the window is shown. The start-up shows the
// window once its first page is in it (at once for an error in the arguments); the caller runs
// the event loop.
#pragma once

#include <QStringList>

class QWidget;

void appMain(const QStringList& arguments, QWidget* window);

// Called by the runner once its event loop has ended: the writes the pages hold or have started
// reach the server (a few seconds at most), then the pages and controllers close.
void appClose();
