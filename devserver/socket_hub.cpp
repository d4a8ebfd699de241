/*
 * Accepts WebSocket connections from the HTTP server and keeps a log of them and of their text
 * frames. A connection's position in the list is its number in signals, frames and calls. Entries
 * stay after a disconnect, so numbers are not reused; the QPointer in an entry turns null once its
 * socket is deleted.
 */
#include "devserver/socket_hub.h"

#include <QAbstractHttpServer>
#include <QWebSocket>

namespace devserver {

namespace {
QString frameText(const QString& event, const Json& data)
{
    return QString::fromStdString(Json{{"event", event.toStdString()}, {"data", data}}.dump());
}
} // namespace

Json SocketHub::Frame::json() const
{
    return Json::parse(text.toStdString());
}

QString SocketHub::Frame::event() const
{
    // Parsing without exceptions gives a discarded value for bad JSON, which is not an object, so
    // such frames simply have no event.
    const auto decoded = Json::parse(text.toStdString(), nullptr, false);
    if (!decoded.is_object() || !decoded.contains("event") || !decoded["event"].is_string())
        return {};
    return QString::fromStdString(decoded["event"].get<std::string>());
}

SocketHub::SocketHub(QAbstractHttpServer& http, QObject* parent)
    : QObject(parent)
{
    connect(&http, &QAbstractHttpServer::newWebSocketConnection, this, [this, &http] { accept(http); });
}

SocketHub::~SocketHub()
{
    closeAll();
}

void SocketHub::accept(QAbstractHttpServer& http)
{
    // Empties the whole queue, since several connections may be waiting by the time the signal is
    // handled.
    while (http.hasPendingWebSocketConnections()) {
        QWebSocket* socket = http.nextPendingWebSocketConnection().release();
        socket->setParent(this);
        // A socket on another path is turned away before it is listed, so it takes no number and
        // emits no connected().
        if (socket->requestUrl().path() != QLatin1String(kPath)) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        // The handlers below capture the number rather than a reference to the entry, because a
        // growing list moves its entries.
        const int index = int(connections_.size());
        connections_.append({socket, QUrlQuery(socket->requestUrl())});
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, index](const QString& text) { onText(index, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, index, socket] {
            socket->deleteLater();
            emit disconnected(index);
        });
        emit connected(index);
    }
}

void SocketHub::onText(int connection, const QString& text)
{
    // The frame is stored before the signal so that a slot can read it from received(). Its event
    // is taken first too, as a slot may call clearReceived().
    received_.append({connection, text});
    const QString event = received_.back().event();
    emit frameReceived(int(received_.size()));
    const QPointer<QWebSocket> socket = connections_.at(connection).socket;
    // Checked after the signal, so a directly connected slot can still switch off the answer to
    // this very ping. The pong carries null as its data.
    if (answerPings_ && event == QLatin1String("ping") && socket)
        socket->sendTextMessage(frameText(QStringLiteral("pong"), nullptr));
}

int SocketHub::openCount() const
{
    int open = 0;
    for (const auto& connection : connections_)
        open += connection.socket && connection.socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

QUrlQuery SocketHub::query(int connection) const
{
    // An unknown number gives an empty query, because value() falls back to a default entry.
    return connections_.value(connection).query;
}

QList<SocketHub::Frame> SocketHub::receivedEvents(const QString& event) const
{
    QList<Frame> matching;
    // Asking for an empty name matches the frames that have no event text, including those that
    // are not JSON.
    for (const auto& frame : received_)
        if (frame.event() == event)
            matching.append(frame);
    return matching;
}

void SocketHub::send(const QString& event, const Json& data)
{
    sendText(frameText(event, data));
}

void SocketHub::sendText(const QString& text)
{
    for (const auto& connection : connections_)
        if (connection.socket)
            connection.socket->sendTextMessage(text);
}

void SocketHub::close(int connection)
{
    // An unknown number or a socket already deleted gives a null pointer, and nothing happens.
    if (const QPointer<QWebSocket> socket = connections_.value(connection).socket)
        socket->close();
}

void SocketHub::closeAll()
{
    for (int i = 0; i < connections_.size(); ++i)
        close(i);
}

} // namespace devserver
