/*
 * Gives a player for a video address, always from a file in the cache. getVideo() looks for the
 * copy, has saveToCache() fetch it if there is none, then looks again. Downloads under way are
 * kept in one table shared by all callers, so a second request for an address waits for the first
 * one's reply. The table and the network manager have no lock and belong to a single thread.
 */
#include "widgets/video_player/video_controller_service.h"

#include "utils/im_logger.h"
#include "utils/private_files.h"
#include "widgets/video_player/video_player.h"

#include "utils/http/bounded_network_manager.h"
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmora_common {

namespace {

// The download of each address under way. Every opening waits for its `finished` the same way,
// so the one that started it resumes first and has written the copy before the others look.
QHash<QString, QPointer<QNetworkReply>>& videoDownloadsUnderWay()
{
    static QHash<QString, QPointer<QNetworkReply>> replies;
    return replies;
}

QNetworkAccessManager& videoCacheNetwork()
{
    static QNetworkAccessManager* network = new BoundedNetworkManager(qApp);
    return *network;
}

} // namespace

QString CachedVideoControllerService::cacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/video");
}

QString CachedVideoControllerService::cachePath(const QUrl& url)
{
    // The hash gives a name of 64 hex digits, whatever the length or characters of the address.
    // Addresses that differ just in their query get separate files.
    const QByteArray hash = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return cacheDir() + QLatin1Char('/') + QString::fromLatin1(hash);
}

std::optional<QString> CachedVideoControllerService::getCacheFile(const QUrl& url)
{
    const QString path = cachePath(url);
    if (QFileInfo(path).isFile())
        return path;
    return std::nullopt;
}

bool CachedVideoControllerService::isSaving(const QUrl& url)
{
    // A missing entry and a reply already deleted both read as null, so neither counts as under
    // way.
    return videoDownloadsUnderWay().value(url.toString()) != nullptr;
}

QCoro::Task<std::unique_ptr<IVideoPlayer>> CachedVideoControllerService::getVideo(QUrl url)
{
    if (const auto cached = getCacheFile(url)) {
        Logger::print(QStringLiteral("[VideoControllerService]: Loading video from cache"));
        co_return IVideoPlayer::create(QUrl::fromLocalFile(*cached));
    }
    Logger::print(QStringLiteral("[VideoControllerService]: No video in cache"));
    Logger::print(QStringLiteral("[VideoControllerService]: Saving video to cache"));
    const bool saved = co_await saveToCache(url);
    const auto cached = getCacheFile(url);
    if (!saved || !cached)
        co_return std::unique_ptr<IVideoPlayer>();
    co_return IVideoPlayer::create(QUrl::fromLocalFile(*cached));
}

QCoro::Task<bool> CachedVideoControllerService::saveToCache(QUrl url)
{
    const QString key = url.toString();
    if (QPointer<QNetworkReply> running = videoDownloadsUnderWay().value(key)) {
        co_await qCoro(running.data(), &QNetworkReply::finished);
        // The waiting caller did not see the outcome of the write, so it judges by whether the
        // file is there.
        co_return getCacheFile(url).has_value();
    }
    try {
        PrivateFiles::cacheDir(QStringLiteral("video")); // owner-only, like the cache folder
    } catch (const std::exception& error) {
        Logger::print(QStringLiteral("[VideoControllerService]: %1").arg(QString::fromUtf8(error.what())));
        co_return false;
    }
    QSaveFile file(cachePath(url));
    if (!file.open(QIODevice::WriteOnly)) {
        Logger::print(QStringLiteral("[VideoControllerService]: cannot write %1").arg(file.fileName()));
        co_return false;
    }
    QPointer<QNetworkReply> reply = videoCacheNetwork().get(QNetworkRequest(url));
    videoDownloadsUnderWay().insert(key, reply);
    // Writes each piece as it arrives, so the video is not gathered in memory. `file` lives in the
    // suspended coroutine while the reply runs. A failed write aborts the reply, which ends the
    // wait below with an error.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &file] {
        if (file.write(reply->readAll()) < 0)
            reply->abort();
    });
    co_await qCoro(reply.data(), &QNetworkReply::finished);
    // Removed before the outcome is examined, so a failed download leaves no entry and a later
    // call can start anew.
    videoDownloadsUnderWay().remove(key);
    if (!reply)
        co_return false;
    reply->deleteLater();
    // The second write takes the bytes that no readyRead has delivered yet.
    if (reply->error() != QNetworkReply::NoError || file.write(reply->readAll()) < 0) {
        Logger::print(QStringLiteral("[VideoControllerService]: download failed: %1").arg(reply->errorString()));
        co_return false; // the unfinished copy is dropped with the save file
    }
    // The data has gone to a temporary file so far; commit() puts it under the final name, where
    // getCacheFile() can find it.
    if (!file.commit())
        co_return false;
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    co_return true;
}

} // namespace velmora_common
