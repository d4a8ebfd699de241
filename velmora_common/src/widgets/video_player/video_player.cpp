#include "widgets/video_player/video_player.h"

#include "utils/media_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace velmora_common {

namespace {

// Qt Multimedia's player drawing into a sink whose frames the page paints.
class MediaVideoPlayer final : public IVideoPlayer {
public:
    explicit MediaVideoPlayer(const QUrl& source)
        : IVideoPlayer(source)
    {
        if (hasAudioOutput())
            m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame.toImage();
            emit frameChanged();
        });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (!m_prepared && (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)) {
                m_prepared = true;
                emit prepared();
            }
            emit changed();
        });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, &IVideoPlayer::changed);
        connect(&m_player, &QMediaPlayer::positionChanged, this, &IVideoPlayer::changed);
        connect(&m_player, &QMediaPlayer::durationChanged, this, &IVideoPlayer::changed);
        connect(&m_player, &QMediaPlayer::bufferProgressChanged, this, &IVideoPlayer::changed);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, &IVideoPlayer::changed);
        m_player.setSource(source);
    }
    ~MediaVideoPlayer() override { m_player.stop(); }

    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seek(qint64 ms) override { m_player.setPosition(ms); }
    void setLooping(bool looping) override { m_player.setLoops(looping ? QMediaPlayer::Infinite : 1); }
    bool isPrepared() const override { return m_prepared; }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    bool isBuffering() const override
    {
        const auto status = m_player.mediaStatus();
        return status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::BufferingMedia
            || status == QMediaPlayer::StalledMedia;
    }
    bool hasError() const override { return m_player.error() != QMediaPlayer::NoError; }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    qreal buffered() const override { return m_player.bufferProgress(); }
    QImage frame() const override { return m_frame; }

private:
    QAudioOutput m_audio;
    QVideoSink m_sink;
    QMediaPlayer m_player;
    QImage m_frame;
    bool m_prepared = false;
};

IVideoPlayer::Factory& videoPlayerFactory()
{
    static IVideoPlayer::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<IVideoPlayer> IVideoPlayer::create(const QUrl& source)
{
    if (videoPlayerFactory())
        return videoPlayerFactory()(source);
    ensureMediaBackend(); // before the player member exists
    return std::make_unique<MediaVideoPlayer>(source);
}

void IVideoPlayer::setFactory(Factory factory)
{
    videoPlayerFactory() = std::move(factory);
}

} // namespace velmora_common
