// Qt Multimedia's objects, made by the media library loaded on first use.
#include "utils/media/media_library.h"

#include "utils/own_library.h"

namespace velmora_common {

namespace {

// Stands in for the library's player when the library cannot be loaded: it has failed from the
// start, so a video shows its error and a voice reports that it cannot play.
class FailedPlayer final : public MediaPlayer {
public:
    void setSource(const QUrl&) override { }
    void setVolume(float) override { }
    void setLoops(int) override { }
    void play() override { }
    void pause() override { }
    void stop() override { }
    void setPosition(qint64) override { }
    Status status() const override { return Status::Invalid; }
    bool isPlaying() const override { return false; }
    bool hasError() const override { return true; }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    qreal bufferProgress() const override { return 0; }
};

} // namespace

// Qt Multimedia's FFmpeg backend is chosen before the library makes anything (Qt 6.4's GStreamer
// backend crashes when GStreamer's base plugins are missing); an explicit QT_MEDIA_BACKEND is kept.
const MediaLibrary* mediaLibrary()
{
    static const MediaLibrary* const table = []() -> const MediaLibrary* {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return ownLibraryTable<MediaLibrary>(
            QStringLiteral("libtavrix_media.so"), kMediaLibrarySymbol, QStringLiteral("音视频组件无法加载："));
    }();
    return table;
}

bool hasAudioOutput()
{
    const MediaLibrary* library = mediaLibrary();
    return library && library->hasAudioOutput();
}

bool hasAudioInput()
{
    const MediaLibrary* library = mediaLibrary();
    return library && library->hasAudioInput();
}

bool hasCamera()
{
    const MediaLibrary* library = mediaLibrary();
    return library && library->hasCamera();
}

std::unique_ptr<MediaPlayer> createMediaPlayer(bool video)
{
    const MediaLibrary* library = mediaLibrary();
    if (!library)
        return std::make_unique<FailedPlayer>();
    return library->player(video);
}

} // namespace velmora_common
