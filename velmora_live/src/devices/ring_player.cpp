#include "devices/ring_player.h"

#include "utils/media_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>

QtRingPlayer::QtRingPlayer() = default;

QtRingPlayer::~QtRingPlayer() = default;

QMediaPlayer& QtRingPlayer::player()
{
    if (!m_player) {
        velmora_common::ensureMediaBackend();
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    }
    return *m_player;
}

bool QtRingPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtRingPlayer::setSource(const QUrl& source)
{
    player().setSource(source);
}

void QtRingPlayer::setLoopsInfinite()
{
    player().setLoops(QMediaPlayer::Infinite);
}

void QtRingPlayer::setVolume(double volume)
{
    player();
    m_output->setVolume(float(volume));
}

void QtRingPlayer::play()
{
    player().play();
}

void QtRingPlayer::stop()
{
    if (m_player)
        m_player->stop();
}
