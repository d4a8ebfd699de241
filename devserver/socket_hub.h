// The application WebSocket at /app/base/ws on DevServer's port: records each connection's
// query and every frame received, sends frames, closes connections and answers `ping` frames
// with `pong` unless told not to. Owned by DevServer.
#pragma once

#include "utils/json.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

class QAbstractHttpServer;
class QWebSocket;

namespace devserver {

class SocketHub final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPath = "/app/base/ws";

    struct Frame {
        int connection; // index of the connection that sent it
        QString text;
        // The frame decoded as JSON; throws nlohmann::json::parse_error.
        Json json() const;
        // The frame's "event" text; empty when the frame has none.
        QString event() const;
    };

    explicit SocketHub(QAbstractHttpServer& http, QObject* parent = nullptr);
    ~SocketHub() override;

    // Connections accepted so far (closed ones included), numbered from 0.
    int connectionCount() const { return int(connections_.size()); }
    int openCount() const;
    // The query of a connection's address, e.g. query(0).queryItemValue("t").
    QUrlQuery query(int connection) const;

    const QList<Frame>& received() const { return received_; }
    // The received frames whose "event" is `event`, in order.
    QList<Frame> receivedEvents(const QString& event) const;
    void clearReceived() { received_.clear(); }

    // Sends {"event": event, "data": data} to every open connection.
    void send(const QString& event, const Json& data);
    // Sends a text frame as it stands to every open connection (e.g. one that is not JSON).
    void sendText(const QString& text);
    void close(int connection);
    void closeAll();
    // When false, `ping` frames get no answer (the client then resets after its wait).
    void setAnswerPings(bool answer) { answerPings_ = answer; }

signals:
    void connected(int connection);
    void disconnected(int connection);
    // A frame arrived; `count` is received().size().
    void frameReceived(int count);

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QUrlQuery query;
    };

    void accept(QAbstractHttpServer& http);
    void onText(int connection, const QString& text);

    QList<Connection> connections_;
    QList<Frame> received_;
    bool answerPings_ = true;
};

} // namespace devserver
