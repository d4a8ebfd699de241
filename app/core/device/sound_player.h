// The application's message ring: the media library's sound player, made at the first ring, so a
// run without new messages neither loads the library nor opens an audio output. Owned by
// AppController.
#pragma once

#include "utils/media/sound_player.h"

#include <memory>

class QtSoundPlayer : public SoundPlayer {
public:
    bool isPlaying() const override;
    void playOnce(const QUrl& source) override;
    void stop() override;

private:
    std::unique_ptr<SoundPlayer> m_effect;
};
