// HttpUtil: saving a picture or a video from a URL to the user's gallery.
#include "http/http_util.h"

#include "res/str_res.h"
#include "utils/gallery.h"
#include "utils/im_utils.h"
#include "utils/private_files.h"
#include "widgets/im_views.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

namespace velmora_common {

namespace {

// The gallery name of a downloaded file: the URL's base name with the suffix of the type its
// content shows; nothing when the content is not of the wanted kind (so a "x.desktop" or a
// script never lands in the gallery, whatever the URL calls it).
std::optional<QString> galleryName(const QString& url, const QString& scratch, bool picture)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(scratch, QMimeDatabase::MatchContent);
    const QString name = type.name();
    const bool wanted = picture ? name.startsWith(QLatin1String("image/")) && !name.contains(QLatin1String("svg"))
                                : name.startsWith(QLatin1String("video/"));
    if (!wanted || type.preferredSuffix().isEmpty())
        return std::nullopt;
    const QString path = QUrl(url).path();
    const QString base = PrivateFiles::sanitiseFileName(QFileInfo(path).completeBaseName());
    return base + QLatin1Char('.') + type.preferredSuffix();
}

} // namespace

QCoro::Task<bool> HttpUtil::saveUrlPicture(QString url)
{
    return saveUrl(std::move(url), MediaKind::Picture);
}

QCoro::Task<bool> HttpUtil::saveUrlVideo(QString url)
{
    return saveUrl(std::move(url), MediaKind::Video);
}

QCoro::Task<bool> HttpUtil::saveUrl(QString url, MediaKind kind)
{
    const bool picture = kind == MediaKind::Picture;
    QString scratch;
    try {
        // A name of its own: two saves at once never share a scratch file.
        scratch = IMUtils::createTempFile(picture ? QStringLiteral("picture") : QStringLiteral("video"),
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    } catch (const std::exception&) {
        IMViews::showToast(StrRes::saveFailed());
        co_return false;
    }
    // A named task: GCC 12 mishandles temporaries inside a co_await expression.
    auto downloading = download(url, scratch);
    const DownloadResult downloaded = co_await downloading;
    const std::optional<QString> name = downloaded.ok ? galleryName(url, scratch, picture) : std::nullopt;
    const std::optional<QString> saved
        = name ? (picture ? Gallery::saveImage(scratch, *name) : Gallery::saveVideo(scratch, *name)) : std::nullopt;
    QFile::remove(scratch); // the gallery holds the copy; nothing half-written stays behind
    if (!saved) {
        IMViews::showToast(StrRes::saveFailed());
        co_return false;
    }
    // Without a length the user is told where the picture went.
    IMViews::showToast(picture && downloaded.totalLength < 0
            ? StrRes::saveSuccessfully() + QLatin1Char('(') + *saved + QLatin1Char(')')
            : StrRes::saveSuccessfully());
    co_return true;
}

} // namespace velmora_common
