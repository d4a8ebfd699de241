// HttpUtil: saving a picture or a video from a URL to the user's gallery.
#include "http/http_util.h"

#include "res/str_res.h"
#include "utils/gallery.h"
#include "utils/im_utils.h"
#include "widgets/im_views.h"

#include <QFile>

namespace velmora_common {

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
        // The name after the URL's last "/", query included; made safe by createTempFile.
        scratch = IMUtils::createTempFile(picture ? QStringLiteral("picture") : QStringLiteral("video"),
            url.mid(url.lastIndexOf(QLatin1Char('/')) + 1));
    } catch (const std::exception&) {
        IMViews::showToast(StrRes::saveFailed());
        co_return false;
    }
    // A named task: GCC 12 mishandles temporaries inside a co_await expression.
    auto downloading = download(url, scratch);
    const DownloadResult downloaded = co_await downloading;
    const std::optional<QString> saved
        = downloaded.ok ? (picture ? Gallery::saveImage(scratch) : Gallery::saveVideo(scratch)) : std::nullopt;
    if (!saved) {
        QFile::remove(scratch); // nothing half-written stays behind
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
