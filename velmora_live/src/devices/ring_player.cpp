#include "devices/ring_player.h"

#include "utils/media_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

QtRingPlayer::QtRingPlayer() = default;

QtRingPlayer::~QtRingPlayer() = default;

// The player is made at the first ring, and only on a machine with a sound output: Qt 6.4's
// player crashes in its audio thread when there is none.
QMediaPlayer* QtRingPlayer::player()
{
    if (!m_player) {
        velmora_common::ensureMediaBackend();
        if (QMediaDevices::defaultAudioOutput().isNull())
            return nullptr;
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    }
    return m_player.get();
}

bool QtRingPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtRingPlayer::setSource(const QUrl& source)
{
    if (QMediaPlayer* media = player())
        media->setSource(source);
}

void QtRingPlayer::setLoopsInfinite()
{
    if (QMediaPlayer* media = player())
        media->setLoops(QMediaPlayer::Infinite);
}

void QtRingPlayer::setVolume(double volume)
{
    if (player())
        m_output->setVolume(float(volume));
}

void QtRingPlayer::play()
{
    if (QMediaPlayer* media = player())
        media->play();
}

void QtRingPlayer::stop()
{
    if (m_player)
        m_player->stop();
}
