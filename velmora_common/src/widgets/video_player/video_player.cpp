/*
 * Wraps the media library's player as an IVideoPlayer, or lets a factory set beforehand supply
 * another one. Commands and most queries go straight to the wrapped player; just the latest frame
 * and the prepared flag are kept here. Its status, change and error signals all come out as
 * changed(), after which listeners query the state again.
 */
#include "widgets/video_player/video_player.h"

#include "utils/media/media_library.h"

namespace velmora_common {

namespace {

// The media library's player, passing on its frames for the page to paint.
class MediaVideoPlayer final : public IVideoPlayer {
public:
    explicit MediaVideoPlayer(const QUrl& source)
        : IVideoPlayer(source)
        , m_player(createMediaPlayer(true))
    {
        connect(m_player.get(), &MediaPlayer::frameChanged, this, [this](const QImage& frame) {
            // Stored before the signal, so a listener calling frame() gets the new picture.
            m_frame = frame;
            emit frameChanged();
        });
        connect(m_player.get(), &MediaPlayer::statusChanged, this, [this](MediaPlayer::Status status) {
            // prepared() is emitted once, at whichever of the two statuses comes first. The flag
            // is set beforehand, so isPrepared() is already true for its listeners.
            if (!m_prepared && (status == MediaPlayer::Status::Loaded || status == MediaPlayer::Status::Buffered)) {
                m_prepared = true;
                emit prepared();
            }
            emit changed();
        });
        connect(m_player.get(), &MediaPlayer::changed, this, &IVideoPlayer::changed);
        connect(m_player.get(), &MediaPlayer::errorOccurred, this, &IVideoPlayer::changed);
        // Set after the connections, so no signal that loading sends is missed.
        m_player->setSource(source);
    }

    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void seek(qint64 ms) override { m_player->setPosition(ms); }
    void setLooping(bool looping) override { m_player->setLoops(looping ? MediaPlayer::kInfinite : 1); }
    bool isPrepared() const override { return m_prepared; }
    bool isPlaying() const override { return m_player->isPlaying(); }
    bool isBuffering() const override
    {
        const auto status = m_player->status();
        return status == MediaPlayer::Status::Loading || status == MediaPlayer::Status::Buffering
            || status == MediaPlayer::Status::Stalled;
    }
    bool hasError() const override { return m_player->hasError(); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    qreal buffered() const override { return m_player->bufferProgress(); }
    QImage frame() const override { return m_frame; }

private:
    const std::unique_ptr<MediaPlayer> m_player;
    QImage m_frame;
    bool m_prepared = false;
};

// A function-local static, empty until setFactory() is called and shared by every create().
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
    return std::make_unique<MediaVideoPlayer>(source);
}

void IVideoPlayer::setFactory(Factory factory)
{
    // Affects later create() calls alone; an empty factory brings back MediaVideoPlayer.
    videoPlayerFactory() = std::move(factory);
}

} // namespace velmora_common
