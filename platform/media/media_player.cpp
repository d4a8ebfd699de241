// Qt Multimedia's player on the sound output and, for a video, into a sink whose frames it passes on.
#include "media_objects.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QVideoFrame>
#include <QVideoSink>

namespace velmora_common::media {

namespace {

static_assert(int(MediaPlayer::Status::NoMedia) == QMediaPlayer::NoMedia
    && int(MediaPlayer::Status::Loading) == QMediaPlayer::LoadingMedia
    && int(MediaPlayer::Status::Loaded) == QMediaPlayer::LoadedMedia
    && int(MediaPlayer::Status::Stalled) == QMediaPlayer::StalledMedia
    && int(MediaPlayer::Status::Buffering) == QMediaPlayer::BufferingMedia
    && int(MediaPlayer::Status::Buffered) == QMediaPlayer::BufferedMedia
    && int(MediaPlayer::Status::EndOfMedia) == QMediaPlayer::EndOfMedia
    && int(MediaPlayer::Status::Invalid) == QMediaPlayer::InvalidMedia);
static_assert(MediaPlayer::kInfinite == QMediaPlayer::Infinite);

// The audio output is attached only when the machine has a sound output: Qt 6.4's FFmpeg player
// crashes in its audio thread when one is attached and there is no device (it plays silently).
class QtMediaPlayer final : public MediaPlayer {
public:
    explicit QtMediaPlayer(bool video)
    {
        if (hasAudioOutput())
            m_player.setAudioOutput(&m_output);
        if (video) {
            m_sink = std::make_unique<QVideoSink>();
            m_player.setVideoSink(m_sink.get());
            connect(m_sink.get(), &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame& frame) { emit frameChanged(frame.toImage()); });
        }
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { emit statusChanged(Status(status)); });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, &MediaPlayer::changed);
        connect(&m_player, &QMediaPlayer::positionChanged, this, &MediaPlayer::changed);
        connect(&m_player, &QMediaPlayer::durationChanged, this, &MediaPlayer::changed);
        connect(&m_player, &QMediaPlayer::bufferProgressChanged, this, &MediaPlayer::changed);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                emit errorOccurred();
        });
    }
    // Its owner is being destroyed too: the stop and the members' teardown report nothing.
    ~QtMediaPlayer() override
    {
        blockSignals(true);
        m_player.stop();
    }

    void setSource(const QUrl& source) override { m_player.setSource(source); }
    void setVolume(float volume) override { m_output.setVolume(volume); }
    void setLoops(int loops) override { m_player.setLoops(loops); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }

    Status status() const override { return Status(m_player.mediaStatus()); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    bool hasError() const override { return m_player.error() != QMediaPlayer::NoError; }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    qreal bufferProgress() const override { return m_player.bufferProgress(); }

private:
    QAudioOutput m_output;
    std::unique_ptr<QVideoSink> m_sink;
    QMediaPlayer m_player;
};

// A short sound through QSoundEffect, made for the message ring.
class QtSoundPlayer final : public SoundPlayer {
public:
    bool isPlaying() const override { return m_effect.isPlaying(); }
    void playOnce(const QUrl& source) override
    {
        if (m_effect.source() != source)
            m_effect.setSource(source);
        m_effect.setLoopCount(1);
        m_effect.setVolume(1.0f);
        m_effect.play();
    }
    void stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};

} // namespace

std::unique_ptr<MediaPlayer> player(bool video)
{
    return std::make_unique<QtMediaPlayer>(video);
}

std::unique_ptr<SoundPlayer> soundPlayer()
{
    return std::make_unique<QtSoundPlayer>();
}

} // namespace velmora_common::media
