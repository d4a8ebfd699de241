// The client WebSocket channel against a raw server on 127.0.0.1 that writes the frames each case
// gives: messages split anywhere, pings between frames, the faults that close the channel and the
// handshakes it refuses.
#include "utils/socket/websocket_channel.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <await.h>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

QByteArray frame(int opcode, const QByteArray& payload, bool final = true, quint8 extraBits = 0)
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

QByteArray closePayload(quint16 code)
{
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    return payload;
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
                const qsizetype start = received.indexOf("Sec-WebSocket-Key: ") + 19;
                const QByteArray key = received.mid(start, received.indexOf("\r\n", start) - start);
                const QByteArray accept = QCryptographicHash::hash(
                    key + (wrongAccept ? "x" : "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"), QCryptographicHash::Sha1)
                                              .toBase64();
                peer->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: "
                    + accept + "\r\n\r\n");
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

struct Heard {
    QStringList messages;
    QStringList errors;
    bool connected = false;
    bool disconnected = false;

    explicit Heard(WebSocketChannel& channel)
    {
        QObject::connect(&channel, &WebSocketChannel::connected, [this] { connected = true; });
        QObject::connect(&channel, &WebSocketChannel::disconnected, [this] { disconnected = true; });
        QObject::connect(&channel, &WebSocketChannel::textMessageReceived, [this](const QString& t) { messages << t; });
        QObject::connect(&channel, &WebSocketChannel::errorOccurred, [this](const QString& e) { errors << e; });
    }
};

TEST(WebSocketChannel, AMessageSplitAtAnyByteArrivesWholeAndPingsBetweenItsFramesAreAnswered)
{
    const QString text = QStringLiteral("能耗😀同比下降");
    const QByteArray bytes = text.toUtf8();
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        server.peer->write(frame(0x1, bytes.left(cut), false));
        server.peer->write(frame(0x9, QByteArray::number(cut)));
        server.peer->write(frame(0x0, bytes.mid(cut)));
    }
    ASSERT_TRUE(waitUntil([&] { return heard.messages.size() == bytes.size() - 1; }));
    for (const QString& message : heard.messages)
        EXPECT_EQ(message, text);
    ASSERT_TRUE(waitUntil([&] { return server.clientFrames().size() == bytes.size() - 1; }));
    EXPECT_EQ(server.clientFrames().back().opcode, 0xA);
    EXPECT_EQ(server.clientFrames().back().payload, QByteArray::number(bytes.size() - 1));
    EXPECT_FALSE(heard.disconnected);
}

TEST(WebSocketChannel, SentMessagesAreMaskedAtEveryLengthForm)
{
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    EXPECT_TRUE(server.received.isEmpty());
    const QStringList texts{QStringLiteral("{\"event\":\"ping\"}"), QString(200, u'中'), QString(70000, u'a')};
    for (const QString& text : texts)
        channel.sendTextMessage(text);
    ASSERT_TRUE(waitUntil([&] { return server.clientFrames().size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(server.clientFrames()[i].opcode, 0x1);
        EXPECT_EQ(QString::fromUtf8(server.clientFrames()[i].payload), texts[i]);
    }
}

TEST(WebSocketChannel, FaultsOfTheServerCloseWithTheirCode)
{
    struct FaultRow {
        const char* name;
        QByteArray frames;
        quint16 code;
    };
    const QByteArray chinese = QStringLiteral("中").toUtf8();
    const FaultRow rows[] = {
        {"invalid UTF-8", frame(0x1, "a\xC3\x28"), 1007},
        {"a character cut at the message's end", frame(0x1, chinese.left(2)), 1007},
        {"a masked frame", QByteArray("\x81\x81\x00\x00\x00\x00\x61", 7), 1002},
        {"a continuation without a message", frame(0x0, "a"), 1002},
        {"a text frame inside a message", frame(0x1, "a", false) + frame(0x1, "b"), 1002},
        {"reserved bits", frame(0x1, "a", true, 0x40), 1002},
        {"a fragmented ping", frame(0x9, "p", false), 1002},
        {"a message over the limit in two frames",
            frame(0x1, QByteArray(40, 'a'), false) + frame(0x0, QByteArray(40, 'a')), 1009},
    };
    for (const FaultRow& row : rows) {
        RawServer server;
        WebSocketChannel channel;
        channel.setMaxMessageBytes(64);
        Heard heard(channel);
        channel.open(server.url());
        ASSERT_TRUE(waitUntil([&] { return heard.connected; })) << row.name;
        server.peer->write(row.frames);
        ASSERT_TRUE(waitUntil([&] { return heard.disconnected; })) << row.name;
        EXPECT_EQ(channel.closeCode(), row.code) << row.name;
        EXPECT_TRUE(heard.messages.isEmpty()) << row.name;
        EXPECT_TRUE(heard.errors.isEmpty()) << row.name;
        // The server reads the close frame on its own time, after the channel has gone.
        ASSERT_TRUE(waitUntil([&] { return !server.clientFrames().isEmpty(); })) << row.name;
        EXPECT_EQ(server.clientFrames().back().opcode, 0x8) << row.name;
        EXPECT_EQ(server.clientFrames().back().payload, closePayload(row.code)) << row.name;
    }
}

TEST(WebSocketChannel, TheServersCloseIsAnsweredWithItsCode)
{
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    server.peer->write(frame(0x8, closePayload(1001) + "再见"));
    ASSERT_TRUE(waitUntil([&] { return heard.disconnected; }));
    EXPECT_EQ(channel.closeCode(), 1001);
    EXPECT_EQ(channel.closeReason(), QStringLiteral("再见"));
    ASSERT_TRUE(waitUntil([&] { return !server.clientFrames().isEmpty(); }));
    ASSERT_EQ(server.clientFrames().size(), 1);
    EXPECT_EQ(server.clientFrames()[0].payload, closePayload(1001));
}

TEST(WebSocketChannel, AWrongHandshakeOrAddressIsAnErrorAndNeverConnects)
{
    RawServer server(true);
    WebSocketChannel channel;
    Heard heard(channel);
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return !heard.errors.isEmpty(); }));
    EXPECT_FALSE(heard.connected);

    WebSocketChannel wrongScheme;
    Heard refused(wrongScheme);
    wrongScheme.open(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_EQ(refused.errors.size(), 1); // at once
    EXPECT_FALSE(refused.connected);
    EXPECT_FALSE(heard.disconnected || refused.disconnected);
}

} // namespace
