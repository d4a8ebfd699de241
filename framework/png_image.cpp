/*
 * Decodes one picture with the reader's format fixed to PNG beforehand.
 */
#include "framework/png_image.h"

#include <QImageReader>

QImage readPng(const QString& path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
