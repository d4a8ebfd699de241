#include "widgets/chat/voice/audio_player.h"

#include "utils/media/media_library.h"
#include "widgets/video_player/video_controller_service.h"

#include <QPointer>
#include <optional>

namespace velmora_common {

namespace {

// The media library's player on the sound output, made on the first play: a voice bubble that is
// only shown loads no media library. An address plays from its copy in the media cache, fetched
// first: Qt's FFmpeg player would open the address on the UI thread and freeze the window while it
// connects (every voice row of a list sets its source when it is built).
class MediaAudioPlayer final : public IAudioPlayer {
public:
    void setSource(const QUrl& source) override
    {
        ++m_sourceCount;
        m_playWhenFetched = false;
        m_fetching = !source.isEmpty() && !source.isLocalFile();
        m_source = m_fetching ? QUrl() : source;
        if (m_player)
            m_player->setSource(m_source);
        if (m_fetching)
            fetchSource(this, source, m_sourceCount);
    }
    void setVolume(qreal volume) override
    {
        m_volume = volume;
        if (m_player)
            m_player->setVolume(float(volume));
    }
    void play() override
    {
        if (!m_hasOutput)
            m_hasOutput = hasAudioOutput();
        if (!*m_hasOutput)
            emit failed(QStringLiteral("没有可用的声音设备，语音无法播放"));
        else if (m_fetching)
            m_playWhenFetched = true;
        else
            player().play();
    }
    void stop() override
    {
        m_playWhenFetched = false;
        if (m_player)
            m_player->stop();
    }
    void seekToStart() override
    {
        if (m_player)
            m_player->setPosition(0);
    }

private:
    MediaPlayer& player()
    {
        if (m_player)
            return *m_player;
        m_player = createMediaPlayer(false);
        connect(m_player.get(), &MediaPlayer::statusChanged, this, [this](MediaPlayer::Status status) {
            if (status == MediaPlayer::Status::EndOfMedia)
                emit completed();
            else if (status == MediaPlayer::Status::Invalid)
                emit failed(kUnplayable);
        });
        connect(m_player.get(), &MediaPlayer::errorOccurred, this, [this] { emit failed(kUnplayable); });
        if (m_volume)
            m_player->setVolume(float(*m_volume));
        m_player->setSource(m_source);
        return *m_player;
    }

    static QCoro::Task<void> fetchSource(QPointer<MediaAudioPlayer> self, QUrl url, int sourceCount)
    {
        if (!CachedVideoControllerService::getCacheFile(url))
            co_await CachedVideoControllerService::saveToCache(url);
        if (!self || self->m_sourceCount != sourceCount)
            co_return; // gone, or given another source meanwhile
        self->m_fetching = false;
        const auto cached = CachedVideoControllerService::getCacheFile(url);
        if (!cached) {
            if (self->m_playWhenFetched)
                emit self->failed(kUnplayable); // the download logged why
            co_return;
        }
        self->m_source = QUrl::fromLocalFile(*cached);
        if (self->m_player)
            self->m_player->setSource(self->m_source);
        if (self->m_playWhenFetched)
            self->player().play();
    }

    static inline const QString kUnplayable = QStringLiteral("语音无法播放");

    std::optional<bool> m_hasOutput; // asked on the first play
    std::unique_ptr<MediaPlayer> m_player;
    QUrl m_source; // the file to play (an address's cached copy once fetched)
    std::optional<qreal> m_volume;
    int m_sourceCount = 0;
    bool m_fetching = false;
    bool m_playWhenFetched = false;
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
    return std::make_unique<MediaAudioPlayer>();
}

void IAudioPlayer::setFactory(Factory factory)
{
    audioPlayerFactory() = std::move(factory);
}

} // namespace velmora_common
