// The arguments handed to the application's entry point: every argument after the program path,
// decoded as UTF-8; an argument that is not valid UTF-8 becomes an empty text in its place.
#pragma once

#include <QStringList>

QStringList commandLineAsUtf8(int argc, const char* const* argv);
