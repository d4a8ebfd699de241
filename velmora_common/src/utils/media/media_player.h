// A media player of the media library (utils/media/media_library.h): a source (file or address),
// play, pause, stop, seek, loops and volume, its state, and the frames of a video. Destroying one
// stops it and emits nothing.
#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

namespace velmora_common {

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, Invalid };
    static constexpr int kInfinite = -1;

    virtual void setSource(const QUrl& source) = 0;
    virtual void setVolume(float volume) = 0;
    // Times the source plays, or kInfinite.
    virtual void setLoops(int loops) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;

    virtual Status status() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool hasError() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    // The part loaded ahead, 0 to 1.
    virtual qreal bufferProgress() const = 0;

signals:
    void statusChanged(velmora_common::MediaPlayer::Status status);
    // The playing state, position, duration or buffered part changed.
    void changed();
    void errorOccurred();
    // A video's next frame.
    void frameChanged(const QImage& frame);
};

} // namespace velmora_common
