/*
 * Runs the client's one WebSocket connection against a loopback server and checks sign-in, pings,
 * resets, outages and the frames that survive them, then checks the event bus by itself. The
 * client and the server share the test's event loop, so a test acts on one side, lets waitUntil
 * run the loop until the other side shows the effect, and only then compares records. The server's
 * hub keeps connections and frames across reconnections, which lets a test tell a kept channel
 * from a replaced one. Global state, storage, the client and the bus are shared objects, so the
 * order of signing in, resetting and starting up matters in each test.
 */
#include "network_fixture.h"

#include "devserver/reply.h"
#include "devserver/socket_hub.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/ucenter/experts_set/experts_set_logic.h"
#include "utils/event_bus.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using testing_support::waitUntil;

class WebsocketTest : public NetworkTest {
protected:
    devserver::SocketHub& hub() { return server.socket(); }
    bool waitForConnections(int count)
    {
        // connectionCount does not fall when a channel closes, so waiting for 2 means waiting for
        // one reconnection. openCount is the figure that falls.
        return waitUntil([&] { return hub().connectionCount() >= count; });
    }
    QStringList events() const
    {
        QStringList out;
        // The cast is needed because this method is const and the hub is reached through a
        // non-const object; the frames are only read. Names come from all connections in one list,
        // pings included.
        for (const auto& frame : const_cast<WebsocketTest*>(this)->server.socket().received())
            out << frame.event();
        return out;
    }
};

TEST_F(WebsocketTest, StartUpConnectsWithTheTimeAndSendsLoginOnceTheHandshakeEnds)
{
    signIn();
    Global::saveToken(Global::token); // stored for the next start
    WebsocketClient::resetForTests(fastTiming());
    // With the token in memory emptied, storage is the only place the value checked below can come
    // from.
    Global::token = UserTokenModel{};

    // Taken before the start-up so that the connection's time is bounded on both sides: before <=
    // t <= the time of the check.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    EXPECT_TRUE(WebsocketClient::instance().isConnected()); // set before the handshake
    ASSERT_TRUE(waitUntil([&] { return !hub().receivedEvents(QStringLiteral("login")).isEmpty(); }));

    const QString t = hub().query(0).queryItemValue(QStringLiteral("t"));
    // Thirteen digits mean milliseconds since the epoch, as in 1700000000000; a time in seconds
    // would have ten.
    EXPECT_EQ(t.size(), 13);
    EXPECT_GE(t.toLongLong(), before);
    EXPECT_LE(t.toLongLong(), QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(Global::token->token, QStringLiteral("tok-123")); // restored from storage
    // The frame carries the bare token as its data, not the stored record with its user and IM
    // fields.
    EXPECT_EQ(
        hub().receivedEvents(QStringLiteral("login")).front().json(), (Json{{"event", "login"}, {"data", "tok-123"}}));
}

TEST_F(WebsocketTest, SignInAndOutSendTheirFramesAndStoreTheRecord)
{
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    Global::saveToken(
        UserTokenModel{QStringLiteral("7"), QStringLiteral("i"), QStringLiteral("t2"), QStringLiteral("o")});
    EXPECT_EQ(LoacalStorage::instance().getString(QStringLiteral("user_token")),
        QStringLiteral(R"({"user_id":"7","im_token":"i","token":"t2","openid":"o"})"));
    // The login frame reaches the server after the client's side is open.
    ASSERT_TRUE(waitUntil([&] { return WebsocketClient::instance().isOpen(); }));
    Global::saveToken(std::nullopt);
    // Signing out overwrites the record with the JSON text null instead of leaving the old one,
    // and getStorageModel has to read that text back as no record.
    EXPECT_EQ(LoacalStorage::instance().getString(QStringLiteral("user_token")), QStringLiteral("null"));
    EXPECT_EQ(Global::getStorageModel(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return events().size() >= 2; }));
    EXPECT_EQ(events(), (QStringList{"login", "logout"}));
    EXPECT_EQ(hub().received()[0].json().at("data"), "t2");
    ASSERT_TRUE(waitUntil([&] { return hub().openCount() == 0; })); // closed after the logout
}

// The server away: a listener that drops each connection at once. Signed out, the client makes
// no attempt, whatever a page sends; signed in it keeps trying; signed out again it stops.
TEST_F(WebsocketTest, NobodySignedInNothingConnectsAndSignOutStopsTheRetries)
{
    // A listening socket is used rather than a closed port because each attempt then arrives here
    // and can be counted before it is dropped.
    QTcpServer away;
    ASSERT_TRUE(away.listen(QHostAddress::LocalHost));
    int attempts = 0;
    QObject::connect(&away, &QTcpServer::newConnection, [&] {
        // One signal can stand for several waiting connections, so the loop takes them until
        // nextPendingConnection returns null; otherwise the count could fall behind.
        while (QTcpSocket* socket = away.nextPendingConnection()) {
            ++attempts;
            socket->abort();
            socket->deleteLater();
        }
    });
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:%1").arg(away.serverPort())));
    resetClient();
    ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
    // No attempt is on its way: no channel opened, no reconnection waiting.
    const auto nothingOnItsWay = [] {
        // An absence can't be waited for, so queued work is run first: an attempt that was merely
        // posted for later would then show in the two flags.
        testing_support::deliverQueued();
        return !WebsocketClient::instance().isConnected() && !WebsocketClient::instance().isReconnectPending();
    };

    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    WebsocketClient::instance().emitEvent(QStringLiteral("news"), nullptr);
    EXPECT_TRUE(nothingOnItsWay());
    EXPECT_EQ(attempts, 0);

    Global::saveToken(UserTokenModel{QStringLiteral("7"), QStringLiteral("i"), QStringLiteral("t"), QString()});
    // Three attempts are the first one and two retries, which shows that a failed retry leads to
    // another and not just that a single retry happens.
    ASSERT_TRUE(waitUntil([&] { return attempts >= 3; }));

    Global::saveToken(std::nullopt);
    EXPECT_TRUE(nothingOnItsWay());
}

TEST_F(WebsocketTest, PingsKeepTheConnectionAndSilenceResetsIt)
{
    WebsocketClient& client = WebsocketClient::instance();
    ASSERT_TRUE(waitForConnections(1));
    ASSERT_TRUE(waitUntil([&] { return hub().receivedEvents(QStringLiteral("ping")).size() >= 3; }));
    EXPECT_EQ(hub().connectionCount(), 1); // answered pings keep the channel

    QObject owner;
    client.onAny(&owner, [](const QString&, const Json&) {});
    hub().setAnswerPings(false);
    ASSERT_TRUE(waitForConnections(2)); // the ping without an answer reset the connection
    // The three answered pings from above and the one left unanswered: a single missing answer is
    // enough for the reset. The check comes straight after the second connection, before that one
    // has pinged.
    EXPECT_EQ(hub().receivedEvents(QStringLiteral("ping")).size(), 4);
    // A reset drops every listener; frames from the new channel reach nobody.
    int heard = 0;
    QObject late;
    // The hub counts a connection before the client's side need be open, so the client is waited
    // for separately. The new listener goes in after the reset because one added earlier would be
    // gone.
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    client.onAny(&late, [&](const QString&, const Json&) { ++heard; });
    hub().send(QStringLiteral("any"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return heard == 1; }));
}

TEST_F(WebsocketTest, ALargeMessageArrivesWholeWhereverItsFramesSplitACharacter)
{
    // The server sends a message larger than its frames in several frames; at two of these three
    // shifts a frame boundary falls inside a character.
    WebsocketClient::resetForTests(quietSocketTiming());
    WebsocketClient& client = WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    QObject owner;
    QStringList heard;
    client.onAny(
        &owner, [&](const QString&, const Json& data) { heard << QString::fromStdString(data.get<std::string>()); });
    for (int shift = 0; shift < 3; ++shift) {
        // 300 << 10 is 307200 characters of three UTF-8 bytes each, 921600 bytes in all. The
        // leading one-byte letters move every later character by 0, 1 or 2 bytes, so a boundary at
        // a given byte falls between characters for one shift and inside one for the other two.
        const QString text = QString(shift, u'a') + QString(300 << 10, u'中');
        hub().send(QStringLiteral("answer"), text.toStdString());
        // Equality, not >=, also checks that the message is handed over once as a whole and not
        // once per frame.
        ASSERT_TRUE(waitUntil([&] { return heard.size() == shift + 1; })) << shift;
        EXPECT_EQ(heard.back(), text) << shift;
    }
    EXPECT_EQ(hub().connectionCount(), 1);
}

TEST_F(WebsocketTest, AnyFrameFromTheServerCountsAsTheAnswerToAPing)
{
    hub().setAnswerPings(false);
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout, [&] { hub().send(QStringLiteral("news"), Json{{"n", 1}}); });
    chatter.start(20);
    WebsocketClient::instance();
    // With answers off, a single silent ping resets the connection, as the test of silence above
    // shows. Reaching a third ping on one connection therefore means the chatter was accepted in
    // place of the answers.
    ASSERT_TRUE(waitUntil([&] { return hub().receivedEvents(QStringLiteral("ping")).size() >= 3; }));
    EXPECT_EQ(hub().connectionCount(), 1);
}

TEST_F(WebsocketTest, TwoEmitsWhileDownScheduleOneReconnection)
{
    WebsocketClient& client = WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    client.disconnect();
    // A deliberate disconnect schedules nothing by itself; it is the next emit that asks for the
    // channel again.
    EXPECT_FALSE(client.isReconnectPending());
    client.emitEvent(QStringLiteral("a"), nullptr);
    client.emitEvent(QStringLiteral("b"), nullptr);
    EXPECT_TRUE(client.isReconnectPending());
    // The first emit schedules the attempt and counts it; the second finds it pending and adds
    // neither a timer nor a count.
    EXPECT_EQ(client.reconnectAttempts(), 1);
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    EXPECT_FALSE(client.isReconnectPending()); // no second reconnection on its way
    EXPECT_EQ(hub().connectionCount(), 2);
    EXPECT_FALSE(events().contains(QStringLiteral("a"))); // frames sent while down are lost
}

TEST_F(WebsocketTest, ServerClosingTheChannelAnnouncesItAndReconnects)
{
    signIn();
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    ASSERT_TRUE(waitUntil([&] { return !hub().receivedEvents(QStringLiteral("login")).isEmpty(); }));
    QObject listener;
    QStringList states;
    // The bus delivers an event only to listeners present when it was fired, so registering after
    // the first login keeps that connection's own "true" out of the list.
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name == QStringLiteral("changeSocketConnectStatus"))
            states << *m.data;
    });
    hub().close(0);
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(waitUntil([&] { return states.size() >= 2; }));
    EXPECT_EQ(states, (QStringList{"false", "true"}));
    // The server knows nothing of the user on a new channel, so the client has to send the login
    // again there.
    ASSERT_TRUE(waitUntil([&] { return hub().receivedEvents(QStringLiteral("login")).size() >= 2; }));
}

// A server that stays down: the reconnections count up and the outage is announced once, so that
// what reloads on it (and toasts its failure) does so once, not every few seconds.
TEST_F(WebsocketTest, AnOutageIsAnnouncedOnceWhileTheReconnectionsCountUp)
{
    signIn();
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    WebsocketClient& client = WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    QObject listener;
    QStringList states;
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name == QStringLiteral("changeSocketConnectStatus"))
            states << *m.data;
    });
    // Read before the stop, since the client goes on trying this same port and the server must
    // come back on it to be found.
    const quint16 port = server.port();
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return client.reconnectAttempts() >= 3; }, 10000));
    testing_support::deliverQueued(); // what the later attempts announced
    EXPECT_EQ(states, QStringList{"false"});

    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return states.size() >= 2; }));
    EXPECT_EQ(states, (QStringList{"false", "true"}));
    // A successful opening sets the count back from at least 3 to 0, so the next outage starts
    // counting afresh.
    EXPECT_EQ(client.reconnectAttempts(), 0);
}

// The server goes down and comes back on the same port, refusing handshakes at first (as while it
// starts) and then accepting them. Frames sent while a handshake was pending, one that failed and
// one that succeeded, reach the server once each, after the login, which the new channel sends once.
TEST_F(WebsocketTest, AServerRestartOnTheSamePortLosesNoQueuedFrameAndSendsNoneTwice)
{
    signIn();
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    WebsocketClient& client = WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([&] { return client.isOpen() && !hub().receivedEvents(QStringLiteral("login")).isEmpty(); }));
    const quint16 port = server.port();

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !client.isOpen(); }));
    // The route makes the socket path answer 503 in place of a handshake. It has to be in place
    // before the server listens again, or the first retry could succeed.
    server.answer("GET", QLatin1String(devserver::SocketHub::kPath), devserver::Reply::status(503));
    // Both connections below are tied to this object, so they end with the test's locals that they
    // capture and not with the server, which outlives them.
    QObject context;
    // The first handshake after the restart fails: frames sent while it is pending wait.
    QObject::connect(&server, &devserver::DevServer::requestRecorded, &context, [&](int count) {
        // The signal gives the number of requests so far, so the newest is at count - 1. The
        // property "q" marks that the first handshake was seen, which limits the body to one run.
        if (server.requests()[count - 1].path != QLatin1String(devserver::SocketHub::kPath)
            || context.property("q").isValid())
            return;
        context.setProperty("q", true);
        ASSERT_TRUE(client.isConnected() && !client.isOpen());
        client.emitEvent(QStringLiteral("queued"), 1);
        client.emitEvent(QStringLiteral("queued"), 2);
        // From the next attempt on, the path leads to the hub again. Leaving the route would
        // refuse every retry and the wait below would fail.
        server.removeRoute("GET", QLatin1String(devserver::SocketHub::kPath));
    });
    // The next one succeeds: a frame sent while it is pending waits too.
    QObject::connect(&hub(), &devserver::SocketHub::connected, &context, [&] {
        // The hub announces the channel before the client has processed the end of the handshake:
        // isConnected is already true and isOpen still false, the state in which frames must be
        // held.
        ASSERT_TRUE(client.isConnected() && !client.isOpen());
        client.emitEvent(QStringLiteral("queued"), 3);
    });
    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(
        waitUntil([&] { return client.isOpen() && hub().receivedEvents(QStringLiteral("queued")).size() >= 3; }));
    // A frame sent now arrives after any frame sent before it on the channel.
    client.emitEvent(QStringLiteral("last"), 0);
    ASSERT_TRUE(waitUntil([&] { return !hub().receivedEvents(QStringLiteral("last")).isEmpty(); }));

    QList<Json> afterRestart;
    for (const auto& frame : hub().received()) {
        // Connection 0 is the one from before the restart. Pings depend on timing and "last" is
        // only a marker, so both are left out and the rest can be compared exactly, order and
        // duplicates included.
        if (frame.connection > 0 && frame.event() != QLatin1String("ping") && frame.event() != QLatin1String("last"))
            afterRestart.append(frame.json());
    }
    EXPECT_EQ(afterRestart,
        (QList<Json>{{{"event", "login"}, {"data", "tok-123"}}, {{"event", "queued"}, {"data", 1}},
            {{"event", "queued"}, {"data", 2}}, {{"event", "queued"}, {"data", 3}}}));
    EXPECT_EQ(hub().receivedEvents(QStringLiteral("login")).size(), 2); // once before, once after
}

TEST_F(WebsocketTest, EveryRegisteredControllerHearsTheSocketAgainAfterAReset)
{
    signIn();
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    // The registry takes ownership and hands back a plain pointer, valid until the controller is
    // removed; experts must not be used after the remove further down.
    auto* sessions = Registry::instance().put(std::make_unique<SessionListController>());
    sessions->projectId = QStringLiteral("p1");
    auto* experts = Registry::instance().put(std::make_unique<ExpertsSetLogic>());
    experts->editedExpertId = QStringLiteral("e1");
    sessions->sktOnAny();
    experts->sktOnAny();
    sessions->sktOnAny(); // registering again replaces, never duplicates

    QObject listener;
    QStringList heard;
    eventBus().on(&listener, [&](const BusModel& m) {
        // Connection announcements come on the same bus and the reset below causes some, so they
        // are filtered out to leave the controllers' own events.
        if (m.name != QStringLiteral("changeSocketConnectStatus"))
            heard << *m.name;
    });
    auto sendBoth = [&] {
        hub().send(QStringLiteral("thread_chat_or_expert"), Json{{"data", {{"project_id", "p1"}}}});
        hub().send(QStringLiteral("thread_project_kg"), Json{{"data", {{"expert_id", "e1"}, {"type", 1}}}});
    };
    // A listener that nothing registers again.
    QObject plain;
    int plainHeard = 0;
    WebsocketClient::instance().onAny(&plain, [&](const QString&, const Json&) { ++plainHeard; });
    ASSERT_TRUE(waitUntil([&] { return WebsocketClient::instance().isOpen(); }));
    sendBoth();
    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 2 && plainHeard >= 2; }));
    EXPECT_EQ(heard, (QStringList{"onThreadChatOrExpert", "onAnyKgCom"}));

    WebsocketClient::instance().reset(); // drops every listener; the connected hook reinstalls them
    // The client being open is not enough: the hub may still hold the old channel for a moment.
    // Waiting for exactly one open channel ensures that the frames sent next go to the new one.
    ASSERT_TRUE(waitUntil([&] { return hub().openCount() == 1 && WebsocketClient::instance().isOpen(); }));
    heard.clear();
    plainHeard = 0;
    sendBoth();
    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 2; }));
    // The wait ends at the second event, so a duplicate from a doubled listener could still be
    // queued. Running the queue brings it into the list before the comparison.
    testing_support::deliverQueued();
    EXPECT_EQ(heard, (QStringList{"onThreadChatOrExpert", "onAnyKgCom"}));
    EXPECT_EQ(plainHeard, 0);

    Registry::instance().remove<ExpertsSetLogic>(); // its close removes only its own listener
    heard.clear();
    sendBoth();
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    testing_support::deliverQueued();
    EXPECT_EQ(heard, QStringList{"onThreadChatOrExpert"});
}

TEST_F(WebsocketTest, AFrameThatIsNotAnEventIsReportedAndTheConnectionStays)
{
    WebsocketClient& client = WebsocketClient::instance();
    QObject owner;
    QStringList heard;
    client.onAny(&owner, [&](const QString& event, const Json&) { heard << event; });
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    hub().sendText(QStringLiteral("not json"));
    // Valid JSON, but the event is a number: this passes the parser and fails at a later step than
    // the text before it.
    hub().sendText(QStringLiteral(R"({"event": 5})"));
    // Frames arrive in the order sent, so once this one is heard the two bad ones have been dealt
    // with, and a list holding just "ok" shows that neither reached the listener.
    hub().send(QStringLiteral("ok"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"ok"});
    EXPECT_EQ(hub().connectionCount(), 1);
}

TEST_F(WebsocketTest, CheckSocketConnectedIsTrueAtOnceWhileTheSocketIsOpen)
{
    WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([&] { return WebsocketClient::instance().isOpen(); }));
    // Created only after the socket is open, so that it counts just what the check itself does to
    // the overlay.
    QSignalSpy overlay(&Overlay::instance(), &Overlay::changed);
    EXPECT_TRUE(testing_support::await(checkSocketConnected()));
    EXPECT_EQ(overlay.count(), 0);
}

TEST_F(WebsocketTest, CheckSocketConnectedCountsToFifteenAndGivesUpWhileTheSocketStaysDown)
{
    // The test relies on nothing listening on port 1, so that every attempt fails.
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:1")));
    WebsocketClient::resetForTests(fastTiming());
    QStringList shown;
    QObject::connect(&Overlay::instance(), &Overlay::changed, [&] { shown << Overlay::instance().text(); });
    EXPECT_FALSE(testing_support::await(checkSocketConnected()));
    QStringList expected;
    // Counting runs from 0 to 15 inclusive, 16 texts, and the failure text makes 17. The whole
    // list is compared, so a skipped, repeated or extra change of the overlay fails too.
    for (int k = 0; k <= 15; ++k)
        expected << QStringLiteral("socket未连接，正在尝试连接(%1/15)").arg(k);
    expected << QStringLiteral("socket连接失败，请检查网络");
    EXPECT_EQ(shown, expected);
}

TEST(EventBus, DeliversAfterTheSendersCallInFiringOrderToListenersPresentAtFiring)
{
    QObject context;
    QStringList seen;
    eventBus().on(&context, [&](const BusModel& m) {
        seen << QStringLiteral("A:") + *m.name;
        // Fired during the delivery of "first", when "second" is already queued, so it must come
        // after "second" for both listeners and not cut in between A and B.
        if (m.name == QStringLiteral("first"))
            eventBus().fire(BusModel{QStringLiteral("fromListener"), {}});
    });
    eventBus().on(&context, [&](const BusModel& m) { seen << QStringLiteral("B:") + *m.name; });
    eventBus().fire(BusModel{QStringLiteral("first"), QStringLiteral("1")});
    eventBus().fire(BusModel{QStringLiteral("second"), {}});
    EXPECT_TRUE(seen.isEmpty()); // never inside the sender's call

    QStringList late;
    // Registered when "first" and "second" are fired but not yet delivered. It must miss both and
    // hear only the event fired later, from inside a listener.
    eventBus().on(&context, [&](const BusModel& m) { late << *m.name; });
    // Three events times two listeners make six entries.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 6; }));
    EXPECT_EQ(seen, (QStringList{"A:first", "B:first", "A:second", "B:second", "A:fromListener", "B:fromListener"}));
    EXPECT_EQ(late, QStringList{"fromListener"});
}

TEST(EventBus, HandOversReachOnlyTheirOwnListeners)
{
    QObject context;
    int messages = 0;
    QList<BusModel2> handOvers;
    eventBus().on(&context, [&](const BusModel&) { ++messages; });
    eventBus().onHandOver(&context, [&](const BusModel2& m) { handOvers << m; });
    // The argument's type picks the channel: a BusModel2 goes to onHandOver listeners, a BusModel
    // to those added with on.
    eventBus().fire(BusModel2{QStringLiteral("复制的\n文本"), QStringLiteral("ai_chat")});
    ASSERT_TRUE(waitUntil([&] { return handOvers.size() == 1; }));
    EXPECT_EQ(handOvers.front().pageName, QStringLiteral("ai_chat"));
    EXPECT_EQ(messages, 0);
}

} // namespace
