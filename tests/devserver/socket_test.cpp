// The application WebSocket on the server's port: frames both ways, the recorded query,
// ping answers on demand, closing from the server side.
#include "client.h"

#include "devserver/socket_hub.h"

#include <QWebSocket>

using devserver::SocketHub;
using devserver_test::DevServerTest;

namespace {

class SocketTest : public DevServerTest {
protected:
    // Opens a client connection with the query t=<t> and waits until the server has it.
    void open(QWebSocket& client, const QString& path = QLatin1String(SocketHub::kPath))
    {
        QUrl address = server.webSocketUrl();
        address.setPath(path);
        address.setQuery(QStringLiteral("t=1700000000123"));
        // Connected before the socket opens, so that a frame sent right after the handshake is
        // caught. Clients opened through here share the one list got.
        QObject::connect(&client, &QWebSocket::textMessageReceived, [this](const QString& text) { got.append(text); });
        client.open(address);
        // This watches the client's state; a test that goes on to read the hub's counts can also
        // wait for openCount().
        ASSERT_TRUE(testing_support::waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    }

    SocketHub& hub() { return server.socket(); }
    QStringList got; // frames the client received
};

TEST_F(SocketTest, FramesBothWaysAndQueryRecorded)
{
    EXPECT_EQ(server.webSocketUrl().toString(), QStringLiteral("ws://127.0.0.1:%1/app/base/ws").arg(server.port()));
    QWebSocket client;
    open(client);
    // The two ends learn of the connection at different moments, so the hub's side is awaited
    // before its counts are read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return hub().openCount() == 1; }));
    EXPECT_EQ(hub().connectionCount(), 1);
    EXPECT_EQ(hub().query(0).queryItemValue("t"), "1700000000123");

    client.sendTextMessage(R"({"event":"login","data":"tok-1"})");
    // Text that is not JSON is kept as received, with an empty event name: two frames arrive, and
    // receivedEvents finds one login.
    client.sendTextMessage("not json");
    ASSERT_TRUE(testing_support::waitUntil([&] { return hub().received().size() == 2; }));
    const auto logins = hub().receivedEvents("login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.front().connection, 0);
    EXPECT_EQ(logins.front().json().at("data"), "tok-1");
    EXPECT_EQ(hub().received().back().text, "not json");
    EXPECT_EQ(hub().received().back().event(), "");

    // send() wraps the data in an event envelope, while sendText() passes the text on unchanged.
    hub().send("thread_project_kg", Json{{"status", "success"}, {"data", {{"project_id", "p1"}}}});
    hub().sendText("raw 文本");
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.size() == 2; }));
    // The frame is compared as text, so the order of keys matters: event comes before data and
    // status before data, as they were written and not sorted.
    EXPECT_EQ(got.at(0), R"({"event":"thread_project_kg","data":{"status":"success","data":{"project_id":"p1"}}})");
    EXPECT_EQ(got.at(1), "raw 文本");
}

TEST_F(SocketTest, PingsAnsweredUnlessSwitchedOff)
{
    QWebSocket client;
    open(client);
    client.sendTextMessage(R"({"event":"ping","data":null})");
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.front(), R"({"event":"pong","data":null})");

    hub().setAnswerPings(false);
    client.sendTextMessage(R"({"event":"ping","data":null})");
    // Frames on one connection arrive in order, so once the marker is there, the ping sent before
    // it has been handled.
    client.sendTextMessage(R"({"event":"marker","data":null})");
    ASSERT_TRUE(testing_support::waitUntil([&] { return hub().receivedEvents("marker").size() == 1; }));
    hub().send("after", nullptr); // the server's next frame, with no pong before it
    // The first pong is already in the list. Had the second ping been answered, its pong would
    // take the second place instead of the after frame.
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.back(), R"({"event":"after","data":null})");
    // Switching the answers off does not stop the pings from being recorded.
    EXPECT_EQ(hub().receivedEvents("ping").size(), 2);
}

TEST_F(SocketTest, ServerClosesConnectionsAndCountsNewOnes)
{
    QWebSocket first;
    open(first);
    // Connections are addressed by number, counted from 0 in the order they came.
    hub().close(0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(hub().openCount(), 0);

    QWebSocket second;
    open(second);
    ASSERT_TRUE(testing_support::waitUntil([&] { return hub().openCount() == 1; }));
    // openCount falls when a connection closes, but connectionCount keeps the closed one: one
    // open, two so far.
    EXPECT_EQ(hub().connectionCount(), 2);
    hub().closeAll();
    EXPECT_TRUE(testing_support::waitUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(SocketTest, OtherPathIsRefused)
{
    QWebSocket client;
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port())));
    // A QWebSocket's close code starts as CloseCodeNormal, so a change shows that the server's
    // refusal has arrived. The code comes in a close frame, after the handshake, which is why a
    // failed connection is not what is awaited.
    ASSERT_TRUE(testing_support::waitUntil([&] { return client.closeCode() != QWebSocketProtocol::CloseCodeNormal; }));
    EXPECT_EQ(client.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    // The hub does not count a connection it refused.
    EXPECT_EQ(hub().connectionCount(), 0);
}

TEST_F(SocketTest, RouteOnTheSocketPathMakesHandshakesFail)
{
    // A route on the socket's path takes precedence over the upgrade: the handshake gets a plain
    // 503 and is logged like a REST request.
    server.answer("GET", SocketHub::kPath, devserver::Reply::status(503));
    QWebSocket refused;
    bool failed = false;
    QObject::connect(&refused, &QWebSocket::disconnected, [&] { failed = true; });
    refused.open(server.webSocketUrl());
    ASSERT_TRUE(testing_support::waitUntil([&] { return failed; }));
    EXPECT_EQ(hub().connectionCount(), 0);
    ASSERT_EQ(server.requestsTo(SocketHub::kPath).size(), 1);

    // Without the route, the same path accepts sockets again on the running server.
    server.removeRoute("GET", SocketHub::kPath);
    QWebSocket accepted;
    open(accepted);
    EXPECT_TRUE(testing_support::waitUntil([&] { return hub().openCount() == 1; }));
}

} // namespace
