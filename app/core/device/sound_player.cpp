/*
 * Passes ring calls on to a media-library player that playOnce() obtains on first use; until then
 * isPlaying() is false and stop() does nothing.
 */
#include "core/device/sound_player.h"

#include "utils/media/media_library.h"

bool QtSoundPlayer::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}

// Without the media library the ring stays silent.
void QtSoundPlayer::playOnce(const QUrl& source)
{
    if (!m_effect) {
        const auto* library = velmora_common::mediaLibrary();
        // m_effect stays empty here, so the next ring looks for the library again.
        if (!library)
            return;
        m_effect = library->soundPlayer();
    }
    m_effect->playOnce(source);
}

void QtSoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}
