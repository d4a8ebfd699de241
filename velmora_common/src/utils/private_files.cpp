/*
 * Creates folders and files in the platform's standard locations with owner-only permissions, and
 * works out file names for them. Failures to find or create something are thrown as
 * std::runtime_error through one helper. Preparing the toolkit's settings file is more lenient: it
 * returns quietly when its folder is unavailable.
 */
#include "utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace velmora_common {

namespace {
constexpr QFile::Permissions kOwnerDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}
} // namespace

QString PrivateFiles::appDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        fail(QStringLiteral("没有可用的应用数据目录"));
    ensureDir(dir);
    return dir;
}

// An existing folder returns early with its permissions untouched, unlike in cacheDir. Of newly
// made folders, only the last one in the path gets the owner-only mode here.
void PrivateFiles::ensureDir(const QString& path)
{
    if (QDir(path).exists())
        return;
    if (!QDir().mkpath(path))
        fail(QStringLiteral("无法创建目录：%1").arg(path));
    QFile::setPermissions(path, kOwnerDir);
}

QString PrivateFiles::cacheDir(const QString& name)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (root.isEmpty())
        fail(QStringLiteral("没有可用的缓存目录"));
    const QString dir = root + QLatin1Char('/') + name;
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("无法创建目录：%1").arg(dir));
    // Applied on every call, so folders that already existed with a wider mode are narrowed too.
    QFile::setPermissions(root, kOwnerDir);
    QFile::setPermissions(dir, kOwnerDir);
    return dir;
}

void PrivateFiles::keepToolkitSettingsPrivate()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString path = folder + QStringLiteral("/QtProject.conf");
    if (QFile::exists(path))
        QFile::setPermissions(path, kOwnerFile);
    else
        createEmpty(path);
}

void PrivateFiles::createEmpty(const QString& path)
{
    // Opening with WriteOnly would empty an existing file, so this check protects its contents.
    if (QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法创建文件：%1").arg(path));
    file.setPermissions(kOwnerFile);
}

// Only the last suffix is split off: "a.tar.gz" becomes "a.tar_1.gz", and "README" becomes
// "README_1". The path is only looked up, not reserved, so the caller still has to create the
// file.
QString PrivateFiles::uniquePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = info.path() + QLatin1Char('/')
        + (suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1));
    QString candidate;
    // The empty candidate forces the first pass, which builds the name with 1.
    for (int n = 1; candidate.isEmpty() || QFileInfo::exists(candidate); ++n)
        candidate
            = stem + QLatin1Char('_') + QString::number(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return candidate;
}

QString PrivateFiles::sanitiseFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe = safe.trimmed();
    // Dropping leading dots also empties names such as "." and "..", which then end up as "file".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // Runs after separators are replaced: "a..b" becomes "a_b", and "../x" has become "_x" by now.
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (safe.size() > kMaxNameLength) {
        // Keep the extension where there is a short one.
        const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
        // The extension counts its dot and may have at most 16 characters. A 200-character stem
        // with ".jpeg" is cut to 115 plus 5, exactly the limit.
        const QString ext = dot > 0 && safe.size() - dot <= 16 ? safe.mid(dot) : QString();
        QString head = safe.left(kMaxNameLength - ext.size());
        // The cut may fall inside a surrogate pair; a lone first half would be invalid text.
        if (!head.isEmpty() && head.back().isHighSurrogate())
            head.chop(1);
        safe = head + ext;
    }
    return safe.isEmpty() ? QStringLiteral("file") : safe;
}

} // namespace velmora_common
