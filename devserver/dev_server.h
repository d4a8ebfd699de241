// The local stand-in of the application server on 127.0.0.1: REST routes answered by the tests'
// handlers, streamed answers, the application WebSocket and an object storage, all on one port.
// Records every request. Tests own one per fixture; the tavrix-devserver executable owns one.
#pragma once

#include "devserver/recorded_request.h"
#include "devserver/reply.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace devserver {

class HttpFront;
class SocketHub;
class ObjectStorage;
class StreamFeed;

using Handler = std::function<Reply(const RecordedRequest&)>;

class DevServer final : public QObject {
    Q_OBJECT
public:
    explicit DevServer(QObject* parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1 (0: any free port); false when the port is taken.
    bool listen(quint16 port = 0);
    // Stops listening and closes every WebSocket connection and streamed answer, as a server going
    // down does; listen()
    // with the same port starts it again (what it recorded is kept).
    void stop();
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>": the base that the client is given as its server.
    QUrl baseUrl() const;
    // "ws://127.0.0.1:<port>/app/base/ws": where the client's WebSocket connects.
    QUrl webSocketUrl() const;

    // Answers `method` (e.g. "POST") on `path` with the handler; replaces an earlier one.
    void route(const QByteArray& method, const QString& path, Handler handler);
    // Answers `method` on `path` with the same reply every time.
    void answer(const QByteArray& method, const QString& path, Reply reply);
    void removeRoute(const QByteArray& method, const QString& path);

    // Holds back the answers on `path`: their status and headers go out at once, their bodies
    // wait for release(path). A test makes an answer arrive after what it does meanwhile, on
    // every run. Whole answers only; streamed ones go out as they are.
    void hold(const QString& path);
    // Sends the bodies held on `path`, in order of arrival, and answers `path` at once again.
    void release(const QString& path);

    // Streamed answers kept open that sent all they had and wait for what a handler writes later,
    // as a channel does; an answer held back is not one.
    int openChannels() const;

    // Every request received, in order of arrival (WebSocket upgrades only when a route answers
    // them: `answer("GET", SocketHub::kPath, Reply::status(503))` makes handshakes fail).
    const QList<RecordedRequest>& requests() const { return requests_; }
    // The requests received on `path`, in order.
    QList<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests();

    SocketHub& socket() { return *socket_; }
    ObjectStorage& storage() { return *storage_; }

signals:
    // Emitted after a request was recorded; `count` is requests().size().
    void requestRecorded(int count);
    // The client closed a streamed answer on `path` before its end.
    void streamDropped(const QString& path);

private:
    std::optional<Reply> dispatch(const RecordedRequest& request, bool upgrade);
    Reply holdBack(const QString& path, Reply reply);

    struct HeldBody {
        QString path;
        std::shared_ptr<StreamFeed> feed;
        QByteArray body;
    };

    std::unique_ptr<HttpFront> http_;
    std::unique_ptr<SocketHub> socket_;
    std::unique_ptr<ObjectStorage> storage_;
    QHash<QString, Handler> routes_; // key: "METHOD path"
    QList<RecordedRequest> requests_;
    QSet<QString> heldPaths_;
    QList<HeldBody> held_;
    quint16 port_ = 0;
};

} // namespace devserver
