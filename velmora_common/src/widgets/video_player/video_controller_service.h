// Where a chat video plays from: the copy in the file cache, downloaded into it first when there is
// none yet. The cache is the application's cache folder + "/video", one file an address, named by
// the address's hash, written whole or not at all. (Qt's FFmpeg player opens a network address on
// the UI thread and would freeze the window while it connects, so a video always plays from a
// local file.)
#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace velmora_common {

class IVideoPlayer;

class VideoControllerService {
public:
    virtual ~VideoControllerService() = default;
    virtual QCoro::Task<std::unique_ptr<IVideoPlayer>> getVideo(QUrl url) = 0;
};

class CachedVideoControllerService : public VideoControllerService {
public:
    // A player of the cached copy ("Loading video from cache"); without one ("No video in
    // cache", "Saving video to cache") the copy is downloaded first. Nothing when that fails.
    QCoro::Task<std::unique_ptr<IVideoPlayer>> getVideo(QUrl url) override;
    // The cached copy of the address, or nothing.
    static std::optional<QString> getCacheFile(const QUrl& url);

    static QString cacheDir();
    static QString cachePath(const QUrl& url);
    // Downloads the address into the cache; a download of the same address under way is joined,
    // not started twice. True when the copy is there.
    static QCoro::Task<bool> saveToCache(QUrl url);
    // Whether a download of the address into the cache is under way.
    static bool isSaving(const QUrl& url);
};

} // namespace velmora_common
