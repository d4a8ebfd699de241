/*
 * Forwards ring commands to a media player that player() makes on demand. The setters and play()
 * go through player(), so whichever comes first creates it; without a sound output they do
 * nothing.
 */
#include "devices/ring_player.h"

#include "utils/media/media_library.h"

using velmora_common::MediaPlayer;

QtRingPlayer::QtRingPlayer() = default;

QtRingPlayer::~QtRingPlayer() = default;

// The player is made at the first ring, and only on a machine with a sound output.
MediaPlayer* QtRingPlayer::player()
{
    // The output is looked for again on each call until a player exists.
    if (!m_player && velmora_common::hasAudioOutput())
        m_player = velmora_common::createMediaPlayer(false);
    return m_player.get();
}

bool QtRingPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void QtRingPlayer::setSource(const QUrl& source)
{
    if (MediaPlayer* media = player())
        media->setSource(source);
}

void QtRingPlayer::setLoopsInfinite()
{
    if (MediaPlayer* media = player())
        media->setLoops(MediaPlayer::kInfinite);
}

void QtRingPlayer::setVolume(double volume)
{
    if (MediaPlayer* media = player())
        media->setVolume(float(volume));
}

void QtRingPlayer::play()
{
    if (MediaPlayer* media = player())
        media->play();
}

void QtRingPlayer::stop()
{
    // Uses the member directly, so stopping before any ring does not create a player.
    if (m_player)
        m_player->stop();
}
