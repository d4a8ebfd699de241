#include "utils/own_library.h"

#include "utils/log/logger.h"

#include <QCoreApplication>
#include <QLibrary>

QFunctionPointer ownLibraryFunction(const QString& fileName, const char* symbol, const QString& failureText)
{
    // The library stays loaded when `library` goes: QLibrary unloads only when asked.
    QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName);
    const QFunctionPointer function = library.resolve(symbol);
    if (!function)
        logger::error(failureText + library.errorString());
    return function;
}
