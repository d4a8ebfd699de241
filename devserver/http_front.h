// Qt's HTTP server (parsing, keep-alive, WebSocket upgrade) wired to DevServer: each request
// becomes a RecordedRequest, goes to `answer`, and the Reply is written back, whole or chunked;
// a WebSocket upgrade that `answer` leaves unanswered goes on to the WebSocket. Owned by DevServer.
#pragma once

#include "devserver/reply.h"

#include <QAbstractHttpServer>
#include <functional>
#include <optional>

class QHttpServerResponder;

namespace devserver {

class HttpFront final : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Answer = std::function<std::optional<Reply>(const RecordedRequest&, bool upgrade)>;
    explicit HttpFront(Answer answer, QObject* parent = nullptr);

    // Closes every streamed answer still open, without its end, as a server going down does.
    void cutStreams() { emit cuttingStreams(); }

signals:
    // The client closed a streamed answer before its end.
    void streamDropped(const QString& path);
    void cuttingStreams();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void write(QHttpServerResponder responder, const Reply& reply, const QString& path);

    Answer answer_;
};

} // namespace devserver
