// The client WebSocket channel against a raw server on 127.0.0.1 that writes the frames each case
// gives: messages split anywhere, pings between frames, messages handed on one a pass, a flood it
// reads a bounded amount of, the faults that close the channel and the handshakes it refuses.
#include "flood_socket_server.h"
#include "raw_socket_server.h"

#include "utils/http/socket_buffers.h"
#include "utils/socket/websocket_channel.h"

#include <algorithm>
#include <await.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using namespace raw_socket;
using testing_support::waitUntil;

struct Heard {
    QStringList messages;
    QStringList errors;
    bool connected = false;
    bool disconnected = false;

    explicit Heard(WebSocketChannel& channel)
    {
        QObject::connect(&channel, &WebSocketChannel::connected, [this] { connected = true; });
        QObject::connect(&channel, &WebSocketChannel::disconnected, [this] { disconnected = true; });
        QObject::connect(&channel, &WebSocketChannel::textMessageReceived,
            [this](const std::string& t) { messages << QString::fromStdString(t); });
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

// A server ahead of the client: messages that arrive together are handed on one a pass of the
// event loop, each after what the one before posted.
TEST(WebSocketChannel, MessagesThatArriveTogetherAreHandedOnOneAPass)
{
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    QStringList order;
    QObject::connect(&channel, &WebSocketChannel::textMessageReceived, [&](const std::string& text) {
        order << QString::fromStdString(text);
        QMetaObject::invokeMethod(
            &channel, [&] { order << QStringLiteral("|"); }, Qt::QueuedConnection);
    });
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    server.peer->write(frame(0x1, "一") + frame(0x1, "二") + frame(0x9, "p") + frame(0x1, "三"));
    ASSERT_TRUE(waitUntil([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (QStringList{"一", "|", "二", "|", "三", "|"}));
    ASSERT_TRUE(waitUntil([&] { return server.clientFrames().size() == 1; }));
    EXPECT_EQ(server.clientFrames()[0].opcode, 0xA);
}

// A server that writes its last messages and drops the connection (no close frame): the messages
// are handed on, one a pass, before the channel reports the end.
TEST(WebSocketChannel, MessagesBeforeTheConnectionDropsAreHandedOnBeforeTheEnd)
{
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    QStringList order;
    QObject::connect(&channel, &WebSocketChannel::textMessageReceived,
        [&](const std::string& text) { order << QString::fromStdString(text); });
    QObject::connect(&channel, &WebSocketChannel::disconnected, [&] { order << QStringLiteral("end"); });
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    server.peer->write(frame(0x1, "一") + frame(0x1, "二") + frame(0x1, "三"));
    server.peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return heard.disconnected; }));
    EXPECT_EQ(order, (QStringList{"一", "二", "三", "end"}));
    EXPECT_EQ(channel.closeCode(), 1006);
}

// A listener that runs the event loop (a dialog, an awaited call) while the next message arrives:
// the socket does not signal it again inside its own signal, yet it is handed on, once.
TEST(WebSocketChannel, AMessageThatArrivesWhileAListenerRunsTheEventLoopIsHandedOnOnce)
{
    RawServer server;
    WebSocketChannel channel;
    Heard heard(channel);
    bool nested = false;
    bool arrived = false;
    QObject::connect(&channel, &WebSocketChannel::textMessageReceived, [&](const std::string&) {
        if (std::exchange(nested, true))
            return;
        const QByteArray next = frame(0x1, "二");
        server.peer->write(next);
        arrived = waitUntil([&] { return channel.bufferedBytes() >= next.size(); });
    });
    channel.open(server.url());
    ASSERT_TRUE(waitUntil([&] { return heard.connected; }));
    server.peer->write(frame(0x1, "一"));
    // Handed on, and nothing of it left to hand on again.
    ASSERT_TRUE(waitUntil([&] {
        testing_support::deliverQueued();
        return heard.messages.size() >= 2 && channel.bufferedBytes() == 0;
    }));
    EXPECT_TRUE(arrived) << "the next message did not arrive while the listener ran the event loop";
    EXPECT_EQ(heard.messages, (QStringList{"一", "二"}));
}

// A server that sends messages faster than the listener takes them: the channel holds a bounded
// amount, TCP holds the server back by what the buffers on the way hold, and every message
// arrives, in order, before the close that followed them. Small messages to a slow listener for
// two seconds, and 256 MiB of large ones to a listener that stalls for a second once 32 MiB have
// come fast: the kernel, left to itself, grows the receive buffer of so fast a reader to many
// megabytes.
TEST(WebSocketChannel, AFloodIsReadAheadABoundedAmountAndArrivesWholeInOrder)
{
    const struct {
        const char* name;
        int messageBytes;
        std::chrono::seconds span;
        bool stallsAfterAFastStart;
    } cases[] = {
        {"small messages, a slow listener", 1000, std::chrono::seconds(2), false},
        {"large messages, a listener that stalls after a fast start", 16000, std::chrono::seconds(30), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloodServer server(c.span, qint64(256) << 20, c.messageBytes);
        WebSocketChannel channel;
        qint64 next = 0;
        bool inOrder = true;
        std::optional<qint64> sent;
        qint64 held = 0;
        qint64 handedOn = 0; // bytes of the frames handed on
        qint64 outstanding = 0; // the most the server's kernel had taken beyond them
        bool stalled = false;
        bool disconnected = false;
        QObject::connect(&channel, &WebSocketChannel::textMessageReceived, [&](const std::string& text) {
            held = std::max(held, channel.bufferedBytes());
            handedOn += qint64(text.size()) + (text.size() < 126 ? 2 : 4);
            outstanding = std::max(outstanding, server.sent() - handedOn);
            if (text.starts_with("end ")) {
                sent = std::stoll(text.substr(4));
                return;
            }
            inOrder = inOrder && std::stoll(text) == next;
            ++next;
            if (!c.stallsAfterAFastStart)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            else if (handedOn > (32 << 20) && !std::exchange(stalled, true))
                std::this_thread::sleep_for(std::chrono::seconds(1));
        });
        QObject::connect(&channel, &WebSocketChannel::disconnected, [&] { disconnected = true; });
        const qint64 frameBytes = c.messageBytes + 16;
        const qint64 bound = 2 * WebSocketChannel::kReadAheadBytes + frameBytes + 1024;
        // What the server's kernel can have taken and the listener not been handed: the kernel's
        // receive buffer the channel fixed (socket_buffers::bound; the kernel books twice what is
        // asked, and its payload fits in that), the socket's and the channel's read-ahead with the
        // frame begun (`bound`), the server's send buffer (booked twice too), and one loopback
        // segment (64 KiB) more than each kernel's buffer books.
        const qint64 onTheWay
            = 2 * socket_buffers::kReceiveBytes + bound + 2 * FloodServer::kSendBuffer + 2 * (64 << 10);
        channel.open(server.url());
        ASSERT_TRUE(waitUntil([&] { return disconnected || held > bound; }, 60'000));
        EXPECT_LE(held, bound);
        EXPECT_GT(held, WebSocketChannel::kReadAheadBytes); // the listener fell behind
        EXPECT_LE(outstanding, onTheWay);
        std::cout << c.name << ": at most " << outstanding / 1024 << " KiB on the way, " << server.sent() / 1024
                  << " KiB sent\n";
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(next, *sent);
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(channel.closeCode(), 1000);
    }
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
