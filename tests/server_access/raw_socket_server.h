// A raw WebSocket server on 127.0.0.1 for the channel's tests: it answers one handshake and then
// writes the bytes a test gives, frames that a real server library would refuse to send included.
#pragma once

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

namespace raw_socket {

inline QByteArray frame(int opcode, const QByteArray& payload, bool final = true, quint8 extraBits = 0)
{
    QByteArray out;
    out.append(char((final ? 0x80 : 0) | extraBits | opcode));
    if (payload.size() < 126) {
        out.append(char(payload.size()));
    } else {
        out.append(char(126));
        out.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
    }
    return out + payload;
}

inline QByteArray closePayload(quint16 code)
{
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    return payload;
}

// The handshake's answer to a client's request (its Sec-WebSocket-Key read from `request`).
inline QByteArray handshakeAnswer(const QByteArray& request, bool wrongAccept = false)
{
    const qsizetype start = request.indexOf("Sec-WebSocket-Key: ") + 19;
    const QByteArray key = request.mid(start, request.indexOf("\r\n", start) - start);
    const QByteArray accept = QCryptographicHash::hash(
        key + (wrongAccept ? "x" : "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"), QCryptographicHash::Sha1)
                                  .toBase64();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: "
        + accept + "\r\n\r\n";
}

struct ClientFrame {
    int opcode;
    QByteArray payload;
};

// Answers one handshake (with a wrong accept key when asked), then writes what a case gives and
// keeps what the client sends.
class RawServer {
public:
    explicit RawServer(bool wrongAccept = false)
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this, wrongAccept] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this, wrongAccept] {
                received += peer->readAll();
                if (answered || !received.contains("\r\n\r\n"))
                    return;
                answered = true;
                peer->write(handshakeAnswer(received, wrongAccept));
                received.remove(0, received.indexOf("\r\n\r\n") + 4);
            });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/app/base/ws?t=1").arg(server.serverPort())); }

    // The client's frames so far, unmasked.
    QList<ClientFrame> clientFrames() const
    {
        QList<ClientFrame> frames;
        qsizetype at = 0;
        while (received.size() - at >= 6) {
            const auto* bytes = reinterpret_cast<const uchar*>(received.constData()) + at;
            qsizetype length = bytes[1] & 0x7F;
            qsizetype header = 2;
            if (length == 126) {
                length = qFromBigEndian<quint16>(bytes + 2);
                header = 4;
            } else if (length == 127) {
                length = qsizetype(qFromBigEndian<quint64>(bytes + 2));
                header = 10;
            }
            if (!(bytes[1] & 0x80) || received.size() - at < header + 4 + length)
                break;
            QByteArray payload = received.mid(at + header + 4, length);
            for (qsizetype i = 0; i < length; ++i)
                payload[i] = char(payload[i] ^ bytes[header + i % 4]);
            frames.append({bytes[0] & 0x0F, payload});
            at += header + 4 + length;
        }
        return frames;
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray received;
    bool answered = false;
};

} // namespace raw_socket
