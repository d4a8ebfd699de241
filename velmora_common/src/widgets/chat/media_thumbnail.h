// What the picture and video thumbnails of a chat share: their drawn sizes (pure functions of the
// element's dimensions) and the cached check of a local file.
#pragma once

#include "models/message.h"

#include <QSizeF>
#include <optional>

namespace velmora_common {

class MediaThumbnail {
public:
    // A picture: its natural size when narrower than `pictureWidth`, else `pictureWidth` wide at
    // its aspect ratio; taller than 2 x pictureWidth x window height / window width, a square of
    // its width. Absent dimensions count as 1.
    static QSizeF pictureSize(
        std::optional<qint64> width, std::optional<qint64> height, qreal pictureWidth, const QSizeF& window);
    // A video: always `pictureWidth` wide at the snapshot's aspect ratio, no height cap; a width or
    // height that is absent or not positive gives a square.
    static QSizeF videoSize(std::optional<qint64> width, std::optional<qint64> height, qreal pictureWidth);

    // Whether `path` names a file that may be used, asked once per message: the answer is kept in
    // the message's exMap under "validPath_" + path and read from there afterwards.
    static bool isValidPath(Message& message, const QString& path);
    static std::optional<bool> cachedValidPath(const Message& message, const QString& path);

    // The window the chat is drawn in (the active top-level window, else the primary screen).
    static QSizeF windowSize();
};

} // namespace velmora_common
