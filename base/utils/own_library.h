// The client's own libraries that load on first use (video, media, charts, web view): each is
// opened by absolute path from the executable's folder, never through the search path, and
// hands out one function.
#pragma once

#include <QString>
#include <QtGlobal>

// The function `symbol` of `fileName` beside the executable, or null when the library or the
// function cannot be found, after a line in the log: `failureText` and the loader's reason.
QFunctionPointer ownLibraryFunction(const QString& fileName, const char* symbol, const QString& failureText);
