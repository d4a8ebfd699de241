/*
 * Matches incoming requests to handlers registered by method and path, and records them for later
 * inspection. The HTTP front calls dispatch, which returns a reply, or nothing when an upgrade
 * should go to the WebSocket hub. Answers on a held path go out as open streams whose bodies wait
 * in a list until release writes them. The URLs depend on the port stored by listen, so they are
 * useful only after it has succeeded.
 */
#include "devserver/dev_server.h"

#include "devserver/chunked_stream.h"
#include "devserver/http_front.h"
#include "devserver/object_storage.h"
#include "devserver/socket_hub.h"
#include "devserver/stream_feed.h"

#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>
#include <utility>

namespace devserver {

namespace {
// The method is upper-cased, so "get" and "GET" share a key, while the path has to match exactly,
// including its case.
QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method.toUpper()) + u' ' + path;
}
} // namespace

// The socket hub takes the HTTP front by reference, so the front must be constructed first.
// Storage is made in the body because it registers routes on this object, which needs the members
// to be ready.
DevServer::DevServer(QObject* parent)
    : QObject(parent)
    , http_(std::make_unique<HttpFront>(
          [this](const RecordedRequest& request, bool upgrade) { return dispatch(request, upgrade); }))
    , socket_(std::make_unique<SocketHub>(*http_))
{
    connect(http_.get(), &HttpFront::streamDropped, this, &DevServer::streamDropped);
    storage_ = std::make_unique<ObjectStorage>(*this); // registers its routes
}

// Defined here, where the includes make the types owned through unique_ptr complete.
DevServer::~DevServer() = default;

bool DevServer::listen(quint16 port)
{
    // Port 0 stands for failure; otherwise the stored port is the one the URLs are built from.
    port_ = http_->listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

void DevServer::stop()
{
    // Listeners go first, so no new connection is accepted while the open streams and sockets are
    // being ended.
    for (QTcpServer* listener : http_->servers()) {
        listener->close();
        delete listener;
    }
    http_->cutStreams();
    socket_->closeAll();
}

QUrl DevServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

QUrl DevServer::webSocketUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(SocketHub::kPath)));
}

void DevServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    // Registering the same method and path again makes the newer handler the one that answers.
    routes_.insert(routeKey(method, path), std::move(handler));
}

void DevServer::answer(const QByteArray& method, const QString& path, Reply reply)
{
    // The reply is kept inside the handler and copied out for each request, so it can be served
    // any number of times.
    route(method, path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void DevServer::removeRoute(const QByteArray& method, const QString& path)
{
    routes_.remove(routeKey(method, path));
}

void DevServer::hold(const QString& path)
{
    // Holding goes by path alone, whatever the method, and affects answers dispatched from now on.
    heldPaths_.insert(path);
}

void DevServer::release(const QString& path)
{
    // Lifted before the waiting bodies are written, so a request arriving from here on is answered
    // directly.
    heldPaths_.remove(path);
    // Taking the list out leaves held_ free to be refilled with the other paths' answers, and to
    // change while feeds are written, without disturbing this loop.
    const QList<HeldBody> held = std::exchange(held_, {});
    for (const HeldBody& answer : held) {
        if (answer.path != path) {
            held_.append(answer);
            continue;
        }
        answer.feed->write(answer.body);
        // Without the end the client would have the body but still wait for the stream to finish.
        answer.feed->end();
    }
}

int DevServer::openChannels() const
{
    int open = 0;
    for (const ChunkedStream* stream : http_->findChildren<ChunkedStream*>()) {
        // A held answer is also a stream waiting for its feed, so it is recognised by its feed
        // pointer and left out. With three waiting streams, one of them held, the result is 2.
        const bool held = std::any_of(
            held_.begin(), held_.end(), [stream](const HeldBody& body) { return body.feed.get() == stream->feed(); });
        open += stream->waitsForFeed() && !held ? 1 : 0;
    }
    return open;
}

// The answer as a kept-open chunked stream whose body waits in held_.
Reply DevServer::holdBack(const QString& path, Reply reply)
{
    // A reply that is already a stream has no plain body to keep back, so it passes through even
    // on a held path.
    if (reply.streamed)
        return reply;
    auto feed = std::make_shared<StreamFeed>();
    // The feed is shared by this entry and the reply: release writes into it here, and the stream
    // delivers it to the client. The body moves out, leaving the reply's own empty.
    held_.append({path, feed, std::exchange(reply.body, {})});
    reply.streamed = true;
    return reply.withFeed(std::move(feed));
}

QList<RecordedRequest> DevServer::requestsTo(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const auto& request : requests_)
        if (request.path == path)
            matching.append(request);
    return matching;
}

void DevServer::clearRequests()
{
    requests_.clear();
}

std::optional<Reply> DevServer::dispatch(const RecordedRequest& request, bool upgrade)
{
    const auto found = routes_.constFind(routeKey(request.method, request.path));
    // Upgrades go to the WebSocket unless a route answers them (to make handshakes fail).
    if (upgrade && found == routes_.constEnd())
        return std::nullopt;
    const Handler handler = found == routes_.constEnd() ? Handler() : *found; // slots may change routes
    // Recorded before the handler runs, so requests that end in a 404 or a 500 are listed too.
    requests_.append(request);
    emit requestRecorded(int(requests_.size()));
    if (!handler)
        return Reply::status(404, "no route for " + request.method + ' ' + request.path.toUtf8());
    try {
        Reply reply = handler(request);
        // The path is checked after the handler has run, so a hold set during the handler already
        // applies to this answer. The 404 and 500 replies are not held back.
        return heldPaths_.contains(request.path) ? holdBack(request.path, std::move(reply)) : reply;
    } catch (const std::exception& error) {
        return Reply::status(500, QByteArray("handler failed: ") + error.what());
    }
}

} // namespace devserver
