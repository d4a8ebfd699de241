/*
 * Decodes the arguments after argv[0] as UTF-8.
 */
#include "command_line.h"

#include <QStringDecoder>

QStringList commandLineAsUtf8(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        // Stateless makes a sequence cut off at the end an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(QByteArrayView(argv[i]));
        // A null string for invalid input keeps later arguments in position.
        arguments.append(utf8.hasError() ? QString() : text);
    }
    return arguments;
}
