// Checks made before a picture is attached to a chat: whether a file is a picture of a size the
// server takes, and whether a path names a picture by its ending. Stateless.
#pragma once

#include <QString>

class ImageUtils {
public:
    static constexpr int kMaxSide = 10000;

    // True when the file exists, reads as a picture and is at most 10000 x 10000 pixels; a larger
    // picture also shows a one-button dialog. Backslashes count as "/". The size is read from the
    // file's header, so a huge picture is never decoded.
    static bool checkImageDimensions(const QString& path);
    // True when the lower-cased path ends with a picture ending (".jpg", ".png", ".heic", ...).
    static bool isImageFile(const QString& path);
};
