#include "core/device/sound_player.h"

#include "utils/media_backend.h"

#include <QSoundEffect>

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}

// The effect is made at the first ring, so a run without new messages opens no audio output.
void QtSoundPlayer::playOnce(const QUrl& source)
{
    if (!m_effect) {
        velmora_common::ensureMediaBackend();
        m_effect = std::make_unique<QSoundEffect>();
    }
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->setLoopCount(1);
    m_effect->setVolume(1.0f);
    m_effect->play();
}

void QtSoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}
