// The ring-back tone's player: looped, full volume. QtRingPlayer plays through the media library's
// player, made at the first ring; tests give a recording one. Owned by the call handling.
#pragma once

#include "utils/media/media_player.h"

#include <QUrl>
#include <memory>

class RingPlayer {
public:
    virtual ~RingPlayer() = default;
    virtual bool isPlaying() const = 0;
    virtual void setSource(const QUrl& source) = 0;
    virtual void setLoopsInfinite() = 0;
    virtual void setVolume(double volume) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

class QtRingPlayer : public RingPlayer {
public:
    QtRingPlayer();
    ~QtRingPlayer() override;

    bool isPlaying() const override;
    void setSource(const QUrl& source) override;
    void setLoopsInfinite() override;
    void setVolume(double volume) override;
    void play() override;
    void stop() override;

private:
    velmora_common::MediaPlayer* player();

    std::unique_ptr<velmora_common::MediaPlayer> m_player;
};
