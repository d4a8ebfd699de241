// Writes the chunks of one streamed answer to its connection in chunked transfer encoding,
// a fixed delay apart. A child of the connection's socket, so it ends with the connection.
#pragma once

#include "devserver/reply.h"
#include "devserver/stream_feed.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace devserver {

class ChunkedStream final : public QObject {
    Q_OBJECT
public:
    // Headers (status line included) must already be written to `socket`.
    ChunkedStream(QTcpSocket* socket, QList<QByteArray> chunks, std::chrono::milliseconds delay, bool keepOpen);

    // Sends what `feed` is given after the chunks, while the stream is open.
    void follow(const std::shared_ptr<StreamFeed>& feed);
    // Closes the connection at once, the body unfinished.
    void cut();
    // Kept open with every chunk it had sent: it waits for what its feed is given later.
    bool waitsForFeed() const { return !ended_ && keepOpen_ && next_ >= chunks_.size(); }
    const StreamFeed* feed() const { return feed_.get(); }

signals:
    // The client closed the connection before the last chunk went out.
    void dropped();

private:
    void writeNext();
    void writeChunk(const QByteArray& chunk);

    QPointer<QTcpSocket> socket_;
    QList<QByteArray> chunks_;
    bool keepOpen_;
    qsizetype next_ = 0;
    bool ended_ = false;
    QTimer timer_;
    std::shared_ptr<StreamFeed> feed_;
};

} // namespace devserver
