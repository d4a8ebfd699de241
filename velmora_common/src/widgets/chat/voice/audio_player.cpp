#include "widgets/chat/voice/audio_player.h"

#include "utils/media_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace velmora_common {

namespace {

// Qt Multimedia's player with its own audio output.
class MediaAudioPlayer final : public IAudioPlayer {
public:
    MediaAudioPlayer()
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit completed();
        });
    }
    ~MediaAudioPlayer() override { m_player.stop(); }

    void setSource(const QUrl& source) override { m_player.setSource(source); }
    void setVolume(qreal volume) override { m_output.setVolume(float(volume)); }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    void seekToStart() override { m_player.setPosition(0); }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

IAudioPlayer::Factory& audioPlayerFactory()
{
    static IAudioPlayer::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<IAudioPlayer> IAudioPlayer::create()
{
    if (audioPlayerFactory())
        return audioPlayerFactory()();
    ensureMediaBackend(); // before the player member exists
    return std::make_unique<MediaAudioPlayer>();
}

void IAudioPlayer::setFactory(Factory factory)
{
    audioPlayerFactory() = std::move(factory);
}

} // namespace velmora_common
