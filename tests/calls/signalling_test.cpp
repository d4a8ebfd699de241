// Placing a call over the real IM path: what goes to the peer and when, the signals a call page
// takes, failures and their toasts, and what never reaches the log.
#include "calls_fixture.h"

#include "framework/overlay.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "pages/app_main/app_main_controller.h"
#include "protocol/port_model.h"
#include "widgets/live_button.h"

#include <QRegularExpression>
#include <QTest>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Checks the version digit 4 and the variant digit 8, 9, a or b, and accepts lower case only.
const QRegularExpression kUuidV4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// Returns an empty string when the overlay shows something other than a toast, so an empty result
// means that no toast is up.
QString toastText()
{
    return Overlay::instance().kind() == Overlay::Kind::Toast ? Overlay::instance().text() : QString();
}

// A failed ASSERT leaves only this helper, not the test that called it, which goes on without the
// tap. The failure message lists the captions that are shown, since the buttons change with the
// call's state.
void tapButton(ControlsView* controls, const QString& caption)
{
    ASSERT_TRUE(controls);
    LiveButton* button = controls->button(caption);
    ASSERT_TRUE(button) << caption.toStdString()
                        << " not shown: " << controls->buttonCaptions().join(',').toStdString();
    QTest::mouseClick(button->iconView(), Qt::LeftButton);
}

Json signalJson(const QString& text)
{
    return Json::parse(text.toStdString());
}

} // namespace

// Follows a call from the synchronous opening of the page to the token request. The call is made
// directly on the controller so that the moment before the event loop runs can be checked.
TEST_F(CallsTest, CallOpensOnePageAndTheDialSendsTheInvitationThenAsksForTheRoom)
{
    im->call(CallObj::single, CallType::audio, {QString::fromLatin1(kPeer)});
    ASSERT_TRUE(pageOpen());
    EXPECT_EQ(page()->parentWidget(), &window);
    EXPECT_EQ(page()->geometry(), QRect(0, 40, 800, 600));
    // Opening the page takes the wake lock at once, but the ring has not started yet.
    EXPECT_EQ(devices.lines, QStringList{"wake on"});
    // The page dials once it runs: nothing has gone out yet.
    EXPECT_TRUE(server.requestsTo(kTokenPath).isEmpty());
    ASSERT_TRUE(waitUntil([this] { return !server.requestsTo(kTokenPath).isEmpty(); }));

    // The invitation is already there when the token request is first seen, which fixes the order
    // of the two. The room id is made on this side, before the server is asked for anything.
    const QStringList sent = sentSignals();
    ASSERT_EQ(sent.size(), 1);
    const QString roomID = page()->roomID().value_or(QString());
    EXPECT_TRUE(kUuidV4.match(roomID).hasMatch()) << roomID.toStdString();
    // The raw text is compared, so the order of the keys and the explicit null for groupID count
    // as well as the values.
    EXPECT_EQ(sent[0],
        QStringLiteral("{\"customType\":200,\"data\":{\"inviterUserID\":\"me\",\"inviteeUserIDList\":[\"B\"],"
                       "\"groupID\":null,\"roomID\":\"%1\",\"timeout\":30,\"mediaType\":\"audio\",\"sessionType\":1,"
                       "\"platformID\":3}}")
            .arg(roomID));
    const auto request = server.requestsTo(kTokenPath).first();
    // The token is asked for under the same room id that the peer was sent, with the caller's own
    // user id as the identity.
    EXPECT_EQ(request.json(), (Json{{"room", roomID.toStdString()}, {"identity", "me"}}));
    EXPECT_EQ(request.header("token"), QByteArray("chat-token-secret"));

    // A second call while this one is open does nothing.
    SingleRoomView* first = page();
    // Another user and another call type are used here, so that a second invitation or a replaced
    // page would show in the checks below.
    im->call(CallObj::single, CallType::video, {QStringLiteral("C")});
    settle();
    EXPECT_EQ(page(), first);
    EXPECT_EQ(sentSignals().size(), 1);
    EXPECT_EQ(server.requestsTo(kTokenPath).size(), 1);
    EXPECT_TRUE(sentSignals(QStringLiteral("C")).isEmpty());
}

TEST_F(CallsTest, EachCallHasItsOwnRoom)
{
    placeCall(CallType::video);
    const QString first = page()->roomID().value_or(QString());
    tapButton(controls(), QStringLiteral("取消"));
    // The next call would be ignored while the client is still busy with this one.
    ASSERT_TRUE(waitUntil([this] { return !VelmoraLiveClient::instance().busy(); }));
    placeCall(CallType::video);
    EXPECT_NE(page()->roomID().value_or(QString()), first);
    // The list now holds the first invitation, its cancellation and the second invitation, so the
    // last entry belongs to the new call.
    EXPECT_EQ(signalJson(sentSignals().last())["data"]["mediaType"], "video");
}

TEST_F(CallsTest, CancelSendsTheSameInvitationUnder203AndCloses)
{
    placeCall(CallType::video);
    ASSERT_TRUE(ring->playing);
    tapButton(controls(), QStringLiteral("取消"));
    // Signals are kept in sending order: entry 0 is the invitation and entry 1 the cancellation.
    ASSERT_TRUE(waitUntil([this] { return sentSignals().size() == 2; }));
    ASSERT_TRUE(waitUntil([this] { return !pageOpen(); }));
    const Json invitation = signalJson(sentSignals()[0]);
    const Json cancel = signalJson(sentSignals()[1]);
    EXPECT_EQ(cancel["customType"], 203);
    // The data must match in full, room id included, because a page reacts only to signals that
    // carry its own room.
    EXPECT_EQ(cancel["data"], invitation["data"]);
    EXPECT_FALSE(ring->playing);
    EXPECT_FALSE(wakeLock->held);
}

// Two calls run in one test. The first is ended here and must tell the peer; the second is ended
// by the peer's departure, and answering that with a signal would be pointless.
TEST_F(CallsTest, HangUpSends204AndThePeerLeavingSendsNothing)
{
    placeCall(CallType::audio);
    room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::calling; }));
    tapButton(controls(), QStringLiteral("挂断"));
    ASSERT_TRUE(waitUntil([this] { return sentSignals().size() == 2 && !pageOpen(); }));
    EXPECT_EQ(signalJson(sentSignals()[1])["customType"], 204);
    EXPECT_EQ(signalJson(sentSignals()[1])["data"], signalJson(sentSignals()[0])["data"]);

    placeCall(CallType::audio);
    room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::calling; }));
    room->removeRemoteParticipant(kPeer);
    ASSERT_TRUE(waitUntil([this] { return !pageOpen(); }));
    // Gives a stray signal time to go out before the count. The three entries are the first
    // invitation, its hang-up and the second invitation.
    settle();
    EXPECT_EQ(sentSignals().size(), 3); // the second call's invitation only
}

// Calls the two handlers directly, without a page. For an own call the signal goes to the invitee
// B, and for a call from D it goes back to D; "me" is among the invitees in every case and must
// not be picked.
TEST_F(CallsTest, CancelAndHangUpGoToThePeerOfOwnCallsAndToTheInviterOfOthers)
{
    const struct {
        const char* inviter;
        bool hangUp;
        const char* recipient;
    } cases[] = {{"me", false, "B"}, {"me", true, "B"}, {"D", false, "D"}, {"D", true, "D"}};
    for (const auto& item : cases) {
        SignalingInfo info;
        info.invitation.inviterUserID = QString::fromLatin1(item.inviter);
        info.invitation.inviteeUserIDList = QStringList{QStringLiteral("B"), QStringLiteral("me")};
        info.invitation.roomID = QStringLiteral("room-%1-%2").arg(item.inviter).arg(item.hangUp);
        // Signals pile up over the cases, and B is the recipient twice, so each case counts from
        // where the last one ended.
        const int before = sentSignals(item.recipient).size();
        if (item.hangUp)
            await(im->onTapHangup(info, true));
        else
            EXPECT_TRUE(await(im->onTapCancel(info)));
        ASSERT_TRUE(waitUntil([&] { return sentSignals(item.recipient).size() == before + 1; }))
            << item.inviter << " " << item.hangUp;
        // The room id differs from case to case, which ties this last signal to the present case.
        const Json sent = signalJson(sentSignals(item.recipient).last());
        EXPECT_EQ(sent["customType"], item.hangUp ? 204 : 203);
        EXPECT_EQ(sent["data"]["roomID"], info.invitation.roomID->toStdString());
    }
    // Hanging up without a signal sends nothing.
    const int before = sentSignals().size();
    await(im->onTapHangup(SignalingInfo{}, false));
    settle();
    EXPECT_EQ(sentSignals().size(), before);
}

// Three things must agree before the page closes: the sender is the peer, the room is this call's,
// and the code is 202 or 203. Each later case breaks just one of them. A signal without a room id
// counts as no match.
TEST_F(CallsTest, OnlyThePeersRejectionOrCancellationOfThisRoomClosesThePage)
{
    enum class Room { same, other, missing };
    const struct {
        const char* sender;
        Room room;
        int code;
        bool whileDialling;
        bool closes;
    } cases[] = {
        {"B", Room::same, 202, false, true},
        {"B", Room::same, 203, false, true},
        {"B", Room::same, 202, true, true},
        {"B", Room::same, 203, true, true},
        {"C", Room::same, 202, false, false},
        {"B", Room::other, 203, false, false},
        {"B", Room::missing, 202, false, false},
        {"B", Room::same, 204, false, false},
        {"B", Room::same, 201, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << item.sender << " " << int(item.room) << " " << item.code << " "
                                        << item.whileDialling);
        // With the token reply held back the page already has a room id but no media room yet, and
        // a rejection must still be able to close it.
        if (item.whileDialling)
            holdCredentials();
        placeCall(CallType::video, !item.whileDialling);
        if (item.whileDialling) {
            ASSERT_TRUE(waitUntil([this] { return !server.requestsTo(kTokenPath).isEmpty(); }));
        }
        ASSERT_TRUE(pageOpen());
        const QString roomID = page()->roomID().value_or(QString());
        ASSERT_FALSE(roomID.isEmpty());
        // Left unset for the missing case, which is different from sending another room's id.
        std::optional<QString> signalRoom;
        if (item.room != Room::missing)
            signalRoom = item.room == Room::same ? roomID : QStringLiteral("another-room");
        CallLog log;
        receiveSignal(QString::fromLatin1(item.sender), item.code, signalRoom);
        // The log line shows that the signal has arrived. Without this wait, a page that stays
        // open could simply mean that nothing had been received yet.
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("--信令来自")); }));
        settle();
        EXPECT_EQ(!pageOpen(), item.closes);
        EXPECT_TRUE(toastText().isEmpty());
        if (item.whileDialling) {
            // Whether or not the page is still there, no media room may have been created while
            // the credentials were held.
            EXPECT_EQ(page() ? page()->room() : nullptr, nullptr);
            // Puts a token reply back for the cases that follow.
            answerCredentials();
            server.clearRequests();
        }
        // Several cases leave the page open, and an open call would make the next placeCall do
        // nothing.
        VelmoraLiveClient::instance().close();
        settle();
    }
}

TEST_F(CallsTest, AnInvitationWithNoPageOpenShowsAndRingsNothing)
{
    QList<CallEvent> events;
    // Declared after the list, so it is destroyed before the list that the listener refers to.
    QObject context;
    im->callEventSubject.listen(&context, [&events](const CallEvent& event) { events << event; });
    receiveSignal(QStringLiteral("me"), 200, QStringLiteral("room-x"));
    // The event is still published to listeners; only the page, the ring and the wake lock must
    // stay out of it. Waiting for the event first gives the checks for absence their meaning.
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    settle();
    EXPECT_EQ(events.first().state, CallState::beCalled);
    EXPECT_FALSE(VelmoraLiveClient::instance().busy());
    EXPECT_EQ(window.findChildren<SignalState*>().size(), 0);
    EXPECT_TRUE(devices.lines.isEmpty());
}

TEST_F(CallsTest, ReceivedSignalsLeaveTheStoreAndTheUnreadCount)
{
    IMManager& manager = Velmora::iMManager();
    const qint64 before = await(manager.conversationManager.getTotalUnreadMsgCount());
    // No real count is -1, so a listener that was never told cannot pass for one that was.
    qint64 reported = -1;
    QObject context;
    im->unreadMsgCountSubject.listen(&context, [&reported](qint64 count) { reported = count; });
    // Three signals arrive with no page open, and none of them may raise the count.
    for (const int code : {201, 202, 204})
        receiveSignal(QString::fromLatin1(kPeer), code, QStringLiteral("room-gone"));
    // An ordinary custom message still counts.
    im_fixture::control({{"command", "recvMessage"}, {"sendID", kPeer},
        {"message", {{"contentType", 110}, {"customElem", {{"data", R"({"customType":7,"data":{}})"}}}}}});
    const QString conversationID
        = await(manager.conversationManager.getOneConversation(1, QString::fromLatin1(kPeer))).conversationID;
    // Reads back what the store holds from the peer. The history can reach back before this test,
    // so messages older than startedAt are left out, as are those from other senders.
    auto peerMessages = [&] {
        QStringList found;
        const AdvancedMessage history
            = await(manager.messageManager.getAdvancedHistoryMessageList(conversationID, {}, 200));
        for (const Message& message : history.messageList.value_or(QList<Message>()))
            if (message.sendID == QString::fromLatin1(kPeer) && message.customElem
                && message.sendTime.value_or(0) >= startedAt)
                found << message.customElem->data.value_or(QString());
        return found;
    };
    // The match is exact: it fails as long as one of the signals is still stored, and also if the
    // ordinary message was removed with them.
    ASSERT_TRUE(waitUntil([&] { return peerMessages() == QStringList{R"({"customType":7,"data":{}})"}; }));
    EXPECT_EQ(await(manager.conversationManager.getTotalUnreadMsgCount()), before + 1);
    EXPECT_EQ(reported, before + 1);
}

// Each case prepares its own failure before the call is placed, since the room is scripted at its
// creation. Code 1302 has a toast of its own and the other failures share the network one. The
// third case clears the script, so there the failure comes from the credentials reply.
TEST_F(CallsTest, AJoiningErrorClosesThePageWithItsToast)
{
    const struct {
        std::function<void()> fail;
        QString toast;
    } cases[] = {
        {[this] { scriptRoom = [](LoopbackCallRoom& r) { r.failConnect(CallRoomError("1302", "no")); }; },
            QStringLiteral("你无法呼叫该用户")},
        {[this] { scriptRoom = [](LoopbackCallRoom& r) { r.failConnect(CallRoomError("500", "down")); }; },
            QStringLiteral("网络异常请稍后再试！")},
        {[this] {
             scriptRoom = {};
             server.answer("POST", kTokenPath,
                 devserver::Reply::imEnvelope(Json{{"token", "t"}, {"serverUrl", "wss://media.example.cn"}}));
         },
            QStringLiteral("网络异常请稍后再试！")},
    };
    for (const auto& item : cases) {
        item.fail();
        // A new log for each case, so that the error line of an earlier one cannot satisfy the
        // check.
        CallLog log;
        im->call(CallObj::single, CallType::video, {QString::fromLatin1(kPeer)});
        ASSERT_TRUE(waitUntil([this] { return !VelmoraLiveClient::instance().busy(); }));
        EXPECT_EQ(toastText(), item.toast);
        EXPECT_FALSE(wakeLock->held);
        EXPECT_FALSE(ring->playing);
        EXPECT_TRUE(log.contains(QStringLiteral("onError=====> ")));
        settle();
        EXPECT_EQ(window.findChildren<SignalState*>().size(), 0);
    }
    // A failed call into VelmoraError's code 1302 reads the same.
    im->onError(std::make_exception_ptr(VelmoraError(1302, std::nullopt, std::nullopt)));
    EXPECT_EQ(toastText(), QStringLiteral("你无法呼叫该用户"));
}

// The token reply names B as busy. The invitation went out before that reply came, so it is
// counted below, but no cancellation follows it and no room is created.
TEST_F(CallsTest, ABusyPeerClosesThePageWithoutARoomAfterTheInvitation)
{
    answerCredentials({QStringLiteral("B")});
    im->call(CallObj::single, CallType::audio, {QString::fromLatin1(kPeer)});
    ASSERT_TRUE(waitUntil([this] { return !server.requestsTo(kTokenPath).isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return !VelmoraLiveClient::instance().busy(); }));
    EXPECT_EQ(toastText(), QStringLiteral("用户正忙，请稍后再试！"));
    EXPECT_TRUE(rooms.isEmpty());
    EXPECT_EQ(sentSignals().size(), 1);
    EXPECT_EQ(signalJson(sentSignals()[0])["customType"], 200);
    EXPECT_FALSE(wakeLock->held);
}

// The replies fail in three ways: an error envelope, a successful envelope whose data is an array
// instead of credentials, and a bare HTTP failure. The user sees the same toast for all of them.
TEST_F(CallsTest, ACallWithoutCredentialsEndsWithANoticeAndWithdrawsTheInvitation)
{
    const struct {
        const char* name;
        devserver::Reply reply;
    } cases[] = {
        {"refused", devserver::Reply::imEnvelope(nullptr, 1501, "token invalid", "登录已过期，请重新登录")},
        {"not a certificate", devserver::Reply::imEnvelope(Json::array())},
        {"server down", devserver::Reply::status(502)},
    };
    for (const auto& item : cases) {
        server.answer("POST", kTokenPath, item.reply);
        // Every case adds two signals, so the count starts from the present length.
        const qsizetype sentBefore = sentSignals().size();
        CallLog log;
        placeCall(CallType::video, false);
        ASSERT_TRUE(waitUntil([this] { return !VelmoraLiveClient::instance().busy(); })) << item.name;
        EXPECT_EQ(toastText(), QStringLiteral("通话未能接通，请稍后再试")) << item.name;
        EXPECT_FALSE(wakeLock->held) << item.name;
        EXPECT_FALSE(ring->playing) << item.name;
        EXPECT_TRUE(rooms.isEmpty()) << item.name;
        // The peer has been invited by the time the credentials fail and would go on being called,
        // hence the 203 with the same data. It may go out after the client is free again, so it is
        // waited for separately.
        ASSERT_TRUE(waitUntil([&] { return sentSignals().size() == sentBefore + 2; })) << item.name;
        const QStringList sent = sentSignals().mid(sentBefore);
        EXPECT_EQ(signalJson(sent[0])["customType"], 200) << item.name;
        EXPECT_EQ(signalJson(sent[1])["customType"], 203) << item.name;
        EXPECT_EQ(signalJson(sent[1])["data"], signalJson(sent[0])["data"]) << item.name;
        // Neither the server's own error text nor the chat token sent in the request header may be
        // logged.
        EXPECT_FALSE(log.contains(QStringLiteral("token invalid"))) << item.name;
        EXPECT_FALSE(log.contains(QStringLiteral("chat-token-secret"))) << item.name;
        settle();
        EXPECT_EQ(window.findChildren<SignalState*>().size(), 0) << item.name;
    }
}

TEST_F(CallsTest, TokensNeverReachTheLog)
{
    CallLog log;
    placeCall(CallType::video);
    room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
    receiveSignal(QString::fromLatin1(kPeer), 201, page()->roomID());
    // Makes sure that the received signal has been through the logging of call events before the
    // log is searched.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("CallEvent : ")); }));
    tapButton(controls(), QStringLiteral("挂断"));
    ASSERT_TRUE(waitUntil([this] { return !pageOpen(); }));
    // An empty log would pass the checks below without proving anything.
    EXPECT_FALSE(log.all().isEmpty());
    // The last entry is a key of the invitation's JSON rather than a token; finding it would mean
    // that a whole signal had been written to the log.
    for (const char* secret : {"room-token-secret", "chat-token-secret", "im-token-secret", "inviteeUserIDList"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(CallsTest, BeingSignedInElsewhereClosesTheCall)
{
    placeCall(CallType::audio);
    ASSERT_TRUE(pageOpen());
    AppMainController main;
    // Nothing is waited for afterwards: the call must be closed and the wake lock released by the
    // time kickedOffline returns.
    main.kickedOffline();
    EXPECT_FALSE(VelmoraLiveClient::instance().busy());
    EXPECT_FALSE(wakeLock->held);
}
