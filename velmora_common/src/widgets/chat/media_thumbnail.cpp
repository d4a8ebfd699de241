/*
 * Computes thumbnail sizes from optional dimensions and remembers file checks inside the message.
 * isValidPath asks cachedValidPath first and touches the disk on a miss only, so a file that
 * appears or vanishes later does not change the stored answer.
 */
#include "widgets/chat/media_thumbnail.h"

#include "config/permissions.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

namespace velmora_common {

namespace {

QString validPathKey(const QString& path)
{
    return QStringLiteral("validPath_") + path;
}

} // namespace

QSizeF MediaThumbnail::pictureSize(
    std::optional<qint64> width, std::optional<qint64> height, qreal pictureWidth, const QSizeF& window)
{
    const qreal w = qreal(width.value_or(1));
    const qreal h = qreal(height.value_or(1));
    QSizeF size;
    if (pictureWidth > w)
        size = {w, h};
    else
        size = {pictureWidth, pictureWidth * h / w};
    // For a width of 150 in a 1200 x 800 window the limit is 200: a 300 x 600 picture scales to
    // 150 x 300 and becomes 150 x 150.
    if (window.width() > 0 && size.height() > 2 * pictureWidth * (window.height() / window.width()))
        size.setHeight(size.width());
    return size;
}

QSizeF MediaThumbnail::videoSize(std::optional<qint64> width, std::optional<qint64> height, qreal pictureWidth)
{
    const qint64 w = width.value_or(1);
    const qint64 h = height.value_or(1);
    if (w <= 0 || h <= 0)
        return {pictureWidth, pictureWidth};
    return {pictureWidth, pictureWidth * qreal(h) / qreal(w)};
}

std::optional<bool> MediaThumbnail::cachedValidPath(const Message& message, const QString& path)
{
    const std::string key = validPathKey(path).toStdString();
    // A stored value that is not a boolean counts as no answer, so the check runs again.
    if (message.exMap.is_object() && message.exMap.contains(key) && message.exMap.at(key).is_boolean())
        return message.exMap.at(key).get<bool>();
    return std::nullopt;
}

bool MediaThumbnail::isValidPath(Message& message, const QString& path)
{
    if (const auto cached = cachedValidPath(message, path))
        return *cached;
    // A blank path stops here before the permission and the disk are consulted; a directory is not
    // valid.
    const bool valid = !path.trimmed().isEmpty() && Permissions::checkStorage() && QFileInfo(path).isFile();
    if (!message.exMap.is_object())
        message.exMap = Json::object();
    message.exMap[validPathKey(path).toStdString()] = valid;
    return valid;
}

QSizeF MediaThumbnail::windowSize()
{
    if (const QWidget* window = QApplication::activeWindow())
        return window->size();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return {1200, 800};
}

} // namespace velmora_common
