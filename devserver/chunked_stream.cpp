/*
 * Sends a listed set of chunks one per timer tick, the first from the constructor itself, and then
 * the zero-length chunk that ends the body. With keepOpen_ set, that end is held back until the
 * feed passed to follow() ends. ended_ is set by the end, a disconnect or cut(), and stops further
 * writing.
 */
#include "devserver/chunked_stream.h"

#include <QTcpSocket>

namespace devserver {

ChunkedStream::ChunkedStream(
    QTcpSocket* socket, QList<QByteArray> chunks, std::chrono::milliseconds delay, bool keepOpen)
    : QObject(socket)
    , socket_(socket)
    , chunks_(std::move(chunks))
    , keepOpen_(keepOpen)
{
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        timer_.stop();
        if (!ended_)
            emit dropped();
        ended_ = true;
    });
    timer_.setInterval(delay);
    connect(&timer_, &QTimer::timeout, this, &ChunkedStream::writeNext);
    writeNext();
    if (!ended_)
        timer_.start();
}

void ChunkedStream::writeNext()
{
    if (!socket_ || ended_)
        return;
    if (next_ < chunks_.size()) {
        writeChunk(chunks_.at(next_++));
        // The last listed chunk of a stream not kept open falls through, so the end goes out in
        // the same tick.
        if (next_ < chunks_.size() || keepOpen_)
            return;
    }
    if (keepOpen_) {
        timer_.stop();
        return;
    }
    socket_->write("0\r\n\r\n");
    ended_ = true;
    timer_.stop();
}

void ChunkedStream::writeChunk(const QByteArray& chunk)
{
    // An empty chunk would end the body; it carries nothing, so it is left out.
    if (socket_ && !ended_ && !chunk.isEmpty())
        socket_->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
}

void ChunkedStream::cut()
{
    // Set before abort(), whose disconnected signal would otherwise emit dropped() for a cut made
    // here.
    ended_ = true;
    timer_.stop();
    if (socket_)
        socket_->abort();
}

void ChunkedStream::follow(const std::shared_ptr<StreamFeed>& feed)
{
    feed_ = feed;
    // Fed chunks wait for the listed ones.
    connect(feed.get(), &StreamFeed::written, this, [this](const QByteArray& chunk) {
        if (next_ < chunks_.size())
            chunks_.append(chunk);
        else
            writeChunk(chunk);
    });
    connect(feed.get(), &StreamFeed::ended, this, [this] {
        keepOpen_ = false;
        if (next_ >= chunks_.size())
            writeNext();
    });
}

} // namespace devserver
