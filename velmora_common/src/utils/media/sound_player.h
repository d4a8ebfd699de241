// Plays a short sound once (the message ring). The media library makes the application's one;
// tests use a recording fake.
#pragma once

#include <QUrl>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool isPlaying() const = 0;
    // Plays `source` once, at full volume, from its start.
    virtual void playOnce(const QUrl& source) = 0;
    virtual void stop() = 0;
};
