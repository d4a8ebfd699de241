// The audio player a voice bubble owns: a source (file or address), volume, play from where it
// is, stop, back to the start, and signals when playback completes or cannot go on. create() gives the
// application's player (the media library's); tests put a fake in through setFactory().
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

namespace velmora_common {

class IAudioPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<IAudioPlayer>()>;

    virtual void setSource(const QUrl& source) = 0;
    virtual void setVolume(qreal volume) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void seekToStart() = 0;

    static std::unique_ptr<IAudioPlayer> create();
    // Tests: the players create() gives from now on; an empty factory restores the real one.
    static void setFactory(Factory factory);

signals:
    void completed();
    // Playback could not start or broke off; `reason` is shown to the user.
    void failed(const QString& reason);
};

} // namespace velmora_common
