// The client's own libraries that load on first use (video, media, charts, web view): each is
// opened by absolute path from the executable's folder, never through the search path, and
// hands out one function (most of them, a function that returns the library's table).
#pragma once

#include <QString>
#include <QtGlobal>

// The function `symbol` of `fileName` beside the executable, or null when the library or the
// function cannot be found, after a line in the log: `failureText` and the loader's reason.
QFunctionPointer ownLibraryFunction(const QString& fileName, const char* symbol, const QString& failureText);

// The table the function `symbol` of `fileName` returns, or null as above.
template <typename Table>
const Table* ownLibraryTable(const QString& fileName, const char* symbol, const QString& failureText)
{
    using TableFunction = const Table* (*)();
    const auto function = reinterpret_cast<TableFunction>(ownLibraryFunction(fileName, symbol, failureText));
    return function ? function() : nullptr;
}
