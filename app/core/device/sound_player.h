// Plays a short sound once (the message ring). QtSoundPlayer plays through Qt Multimedia;
// tests use a recording fake. Owned by AppController.
#pragma once

#include <QUrl>
#include <memory>

class QSoundEffect;

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool isPlaying() const = 0;
    // Plays `source` once, at full volume, from its start.
    virtual void playOnce(const QUrl& source) = 0;
    virtual void stop() = 0;
};

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    bool isPlaying() const override;
    void playOnce(const QUrl& source) override;
    void stop() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
