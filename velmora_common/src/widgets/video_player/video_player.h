// The video player a player page owns: a source (file or address), play, pause, seek, and its
// state (prepared, playing, buffering, error, position, duration, buffered part) with the frames
// to draw. create() gives the application's player (the media library's); tests put a
// fake in through setFactory().
#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

namespace velmora_common {

class IVideoPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<IVideoPlayer>(const QUrl& source)>;

    const QUrl& source() const { return m_source; }
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setLooping(bool looping) = 0;

    virtual bool isPrepared() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    virtual bool hasError() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    // The part loaded ahead, as a fraction of the duration.
    virtual qreal buffered() const = 0;
    // The latest frame (null before the first).
    virtual QImage frame() const = 0;

    static std::unique_ptr<IVideoPlayer> create(const QUrl& source);
    // Tests: the players create() gives from now on; an empty factory restores the real one.
    static void setFactory(Factory factory);

signals:
    void prepared();
    // Any change of the state above.
    void changed();
    void frameChanged();

protected:
    explicit IVideoPlayer(QUrl source)
        : m_source(std::move(source))
    {
    }

private:
    QUrl m_source;
};

} // namespace velmora_common
