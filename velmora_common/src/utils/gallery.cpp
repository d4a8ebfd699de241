/*
 * Copies a finished picture or video into the user's matching media folder. Both entry points
 * share one helper and differ just in the folder they ask for. The source stays where it is, and
 * the caller gets the path of the copy.
 */
#include "utils/gallery.h"

#include "utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora_common {

namespace {

std::optional<QString> saveInto(QStandardPaths::StandardLocation location, const QString& file, const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(file).isFile() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString target = PrivateFiles::uniquePath(folder + QLatin1Char('/') + PrivateFiles::sanitiseFileName(name));
    // QFile::copy refuses an existing target, so nothing is overwritten.
    if (!QFile::copy(file, target))
        return std::nullopt;
    return target;
}

} // namespace

std::optional<QString> Gallery::saveImage(const QString& file, const QString& name)
{
    return saveInto(QStandardPaths::PicturesLocation, file, name);
}

std::optional<QString> Gallery::saveVideo(const QString& file, const QString& name)
{
    return saveInto(QStandardPaths::MoviesLocation, file, name);
}

} // namespace velmora_common
