/*
 * Turns each request that Qt has parsed into a RecordedRequest, asks the `answer_` callback for a
 * Reply and writes that Reply to the socket. The callback's result steers the flow: without a
 * reply nothing is written, a plain reply goes out with its length, and a streamed one is handed
 * to a ChunkedStream that works on after the call has returned. Streams report a drop and are told
 * to cut through signals, so no list of them is kept here.
 */
#include "devserver/http_front.h"

#include "devserver/chunked_stream.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>

namespace devserver {

namespace {

// "GET", "POST", ... from Qt's enum keys ("Get", "Post", ...).
QByteArray methodName(QHttpServerRequest::Method method)
{
    return QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method))).toUpper();
}

RecordedRequest record(const QHttpServerRequest& request)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    for (const auto& [name, value] : request.headers())
        recorded.headers.append({name, value});
    recorded.body = request.body();
    return recorded;
}

} // namespace

HttpFront::HttpFront(Answer answer, QObject* parent)
    : QAbstractHttpServer(parent)
    , answer_(std::move(answer))
{
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The value is compared without regard to case because clients may write "WebSocket"; a
    // request without the header counts as an ordinary one.
    const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    const RecordedRequest recorded = record(request);
    const std::optional<Reply> reply = answer_(recorded, upgrade);
    // An upgrade accepted without an answer goes on to Qt's WebSocket server (SocketHub).
    if (!reply)
        return true;
    write(makeResponder(request, socket), *reply, recorded.path);
    // An answered upgrade is left "unhandled" so that Qt closes it instead of upgrading it.
    return !upgrade;
}

void HttpFront::write(QHttpServerResponder responder, const Reply& reply, const QString& path)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.statusCode));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    if (!reply.streamed) {
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
        return;
    }
    responder.writeHeader("Transfer-Encoding", "chunked");
    // Writing an empty body ends the header block, so what the stream sends next on the socket is
    // not read as headers.
    responder.writeBody(QByteArray());
    auto* stream = new ChunkedStream(responder.socket(), reply.chunks, reply.chunkDelay, reply.keepOpen);
    // `path` is captured by value because the stream can drop long after this call has returned.
    connect(stream, &ChunkedStream::dropped, this, [this, path] { emit streamDropped(path); });
    connect(this, &HttpFront::cuttingStreams, stream, &ChunkedStream::cut);
    if (reply.feed)
        stream->follow(reply.feed);
}

void HttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
}

} // namespace devserver
