#include "devserver/http_front.h"

#include "devserver/chunked_stream.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

namespace devserver {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get:
        return "GET";
    case M::Put:
        return "PUT";
    case M::Delete:
        return "DELETE";
    case M::Post:
        return "POST";
    case M::Head:
        return "HEAD";
    case M::Options:
        return "OPTIONS";
    case M::Patch:
        return "PATCH";
    case M::Connect:
        return "CONNECT";
    case M::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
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
    // Accepted without an answer, an upgrade goes on to Qt's WebSocket server (SocketHub).
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    const RecordedRequest recorded = record(request);
    const Reply reply = answer_(recorded);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.statusCode));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    if (!reply.streamed) {
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
        return true;
    }
    responder.writeHeader("Transfer-Encoding", "chunked");
    responder.writeBody(QByteArray());
    auto* stream = new ChunkedStream(socket, reply.chunks, reply.chunkDelay, reply.keepOpen);
    connect(stream, &ChunkedStream::dropped, this, [this, path = recorded.path] { emit streamDropped(path); });
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
}

} // namespace devserver
