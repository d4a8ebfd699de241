// Reads a PNG (a file or a resource) with Qt's built-in reader alone. A plain QImage or QPixmap
// load first asks every image-format plugin whether it reads the data, which loads all of them
// (a dozen libraries) for the first picture the program shows.
#pragma once

#include <QImage>
#include <QString>

// The picture, or a null image when `path` is missing or not a PNG.
QImage readPng(const QString& path);
