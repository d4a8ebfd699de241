#include "utils/gallery.h"

#include "utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora_common {

namespace {

std::optional<QString> saveInto(QStandardPaths::StandardLocation location, const QString& file)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(file).isFile() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString target = PrivateFiles::uniquePath(
        folder + QLatin1Char('/') + PrivateFiles::sanitiseFileName(QFileInfo(file).fileName()));
    if (!QFile::copy(file, target))
        return std::nullopt;
    return target;
}

} // namespace

std::optional<QString> Gallery::saveImage(const QString& file)
{
    return saveInto(QStandardPaths::PicturesLocation, file);
}

std::optional<QString> Gallery::saveVideo(const QString& file)
{
    return saveInto(QStandardPaths::MoviesLocation, file);
}

} // namespace velmora_common
