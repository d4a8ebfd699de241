// The IM session controller against the stand-in core: the start-up sign-in, connection states,
// new messages with their alert, unread count and badges, call signals and being kicked off.
#include "session_fixture.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "pages/app_main/app_main_controller.h"
#include "router/app_pages.h"
#include "utils/storage/loacal_storage.h"

#include "config/config.h"

#include <QStackedWidget>
#include <log_capture.h>
#include <sqlite3.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// The text RecordingSoundPlayer::playOnce writes for the ring: "sound " and then the URL. The
// tests look for a whole entry in the list, so both the prefix and the path have to match exactly.
const QString kRing = QStringLiteral("sound qrc:/assets/audio/message_ring.wav");

// A custom message from `sendID` whose data is `data`.
Json customMessage(const std::string& sendID, const std::string& data)
{
    // `data` travels as a plain string inside customElem and is not parsed here, so a test can
    // also send text that is not JSON at all.
    return {{"command", "recvMessage"}, {"sendID", sendID},
        {"message", {{"contentType", 110}, {"customElem", {{"data", data}}}}}};
}

// Sets the signed-in user's alert option of the conversation with `peer` in the core's own store.
void setCoreRecvMsgOpt(const QString& peer, int option)
{
    // The ASSERT below leaves only this helper when the database cannot be opened; the calling
    // test goes on.
    sqlite3* db = nullptr;
    const QString path = velmora_common::Config::cachePath() + QStringLiteral("/velmora_core.db");
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The core works on the same database file, so wait up to 2000 ms for a lock instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    const QByteArray sql = QStringLiteral("UPDATE conversations SET recv_msg_opt = %1 WHERE owner_user_id = '%2' "
                                          "AND user_id = '%3'")
                               .arg(option)
                               .arg(Velmora::iMManager().userID(), peer)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // An UPDATE that matches no row still returns SQLITE_OK, so the count of changed rows is what
    // proves the option was set. The conversation's row must exist already, which means a message
    // from `peer` has to come first.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

} // namespace

// Reads the record of the one start-up run and needs no fixture. The run happens on the first call
// of startUp() in the process, whether from here or from a fixture's SetUp, so the order of the
// tests does not matter.
TEST(ImSessionStartUp, SignsTheStoredUserInAfterTheFirstFrame)
{
    const auto& startUp = im_session::startUp();
    EXPECT_TRUE(startUp.listenerAtOnce);
    EXPECT_TRUE(startUp.drawnBeforeSignIn);
    EXPECT_EQ(startUp.imUserID, "im-owner");
    EXPECT_EQ(startUp.profileUserID, "im-owner");
    EXPECT_EQ(startUp.statuses,
        (QList<IMSdkStatus>{IMSdkStatus::connecting, IMSdkStatus::connectionSucceeded, IMSdkStatus::syncStart,
            IMSdkStatus::syncEnded}));
}

// Checks the statuses twice: first the whole sequence of a real sign-in, then each core callback
// by itself, sent with "emit" and compared with the one status it has to give.
TEST_F(ImSessionTest, ConnectionCallbacksBecomeStatusValues)
{
    QList<IMSdkStatus> signInStatuses;
    // Collecting starts before the sign-in; started afterwards, it would miss the early statuses
    // of the sequence.
    collect(im->imSdkStatusSubject, signInStatuses);
    signIn("status-user");
    ASSERT_TRUE(waitUntil([&] { return signInStatuses.size() >= 4; }));
    EXPECT_EQ(signInStatuses,
        (QList<IMSdkStatus>{IMSdkStatus::connecting, IMSdkStatus::connectionSucceeded, IMSdkStatus::syncStart,
            IMSdkStatus::syncEnded}));
    const struct {
        const char* event;
        IMSdkStatus status;
    } cases[] = {{"OnConnecting", IMSdkStatus::connecting}, {"OnConnectSuccess", IMSdkStatus::connectionSucceeded},
        {"OnConnectFailed", IMSdkStatus::connectionFailed}, {"OnSyncServerStart", IMSdkStatus::syncStart},
        {"OnSyncServerFinish", IMSdkStatus::syncEnded}, {"OnSyncServerFailed", IMSdkStatus::syncFailed}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.event);
        QList<IMSdkStatus> heard;
        QObject listener;
        im->imSdkStatusSubject.listen(&listener, [&heard](IMSdkStatus status) { heard << status; });
        ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); })); // the latest, replayed
        // Drops the replayed status. Otherwise the next wait would be over before the emitted
        // event arrives, and the list would hold two entries instead of one.
        heard.clear();
        im_fixture::control({{"command", "emit"}, {"method", item.event}, {"data", nullptr}});
        ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
        EXPECT_EQ(heard, QList<IMSdkStatus>{item.status});
        // The subject also keeps the status as its value, for code that asks later instead of
        // listening.
        EXPECT_EQ(im->imSdkStatusSubject.value(), item.status);
    }
}

// Follows one text message to all its effects: the chat's handler, the unread count, the sound,
// the vibration and two badges. Both switches are on in the settings, so neither sound nor
// vibration is held back by the user.
TEST_F(ImSessionTest, ANewMessageRingsReachesTheChatAndUpdatesCountAndBadges)
{
    signIn("ring-user", R"({"allowBeep":1,"allowVibration":1})");
    QList<Message> handled;
    QList<qint64> counts;
    QObject chat;
    im->setRecvNewMessageHandler(&chat, [&handled](const Message& message) { handled << message; });
    collect(im->unreadMsgCountSubject, counts);
    // Setting up and signing in may have left lines already; from here on they belong to the
    // message.
    devices.lines.clear();

    im_fixture::control({{"command", "recvMessage"}, {"sendID", "ring-peer"}, {"text", "开会了"}});
    // The handler, the count and the sound are waited for together, so the test assumes no order
    // among them.
    ASSERT_TRUE(waitUntil([&] { return !handled.isEmpty() && !counts.isEmpty() && devices.lines.contains(kRing); }));
    EXPECT_EQ(handled[0].textElem->content, "开会了");
    EXPECT_EQ(handled[0].sendID, "ring-peer");
    // The core's own total is the reference for the count and both badges. With a total of 1 the
    // lines are "badge 1" from the alert device and "push badge 1" from the push client.
    const qint64 total = await(Velmora::iMManager().conversationManager.getTotalUnreadMsgCount());
    EXPECT_EQ(counts.last(), total);
    EXPECT_TRUE(devices.lines.contains(QStringLiteral("badge %1").arg(total)));
    EXPECT_TRUE(devices.lines.contains(QStringLiteral("push badge %1").arg(total)));
    EXPECT_TRUE(devices.lines.contains("vibrate 500"));
}

// Each muted message still reaches the chat; the alert's decision is awaited on that message.
TEST_F(ImSessionTest, MutedMessagesDoNotRing)
{
    using Mute = std::function<void(IMController&, const Message&)>;
    // `ex` is in place before the message comes, while `mute` runs after it, because a
    // conversation can only be muted once it exists. The first case is the control: it shows that
    // the same steps do ring when nothing mutes them.
    const struct {
        const char* name;
        std::optional<QString> ex; // the user's settings
        Mute mute;
        bool rings;
    } cases[] = {
        {"sound allowed", R"({"allowBeep":1})", {}, true},
        {"user's sound off", R"({"allowBeep":0,"allowVibration":1})", {}, false},
        {"no settings at all", std::nullopt, {}, false},
        {"conversation muted", R"({"allowBeep":1})",
            [](IMController&, const Message& message) {
                // The message that has just arrived created the conversation's row, which
                // setCoreRecvMsgOpt needs in order to change exactly one.
                setCoreRecvMsgOpt(*message.sendID, 1);
                // Reads the option back through the SDK, so that a silent alert is known to come
                // with a mute the core really reports.
                const auto conversation = await(
                    Velmora::iMManager().conversationManager.getOneConversation(SessionType::single, *message.sendID));
                EXPECT_EQ(conversation.recvMsgOpt, 1);
            },
            false},
        {"global do-not-disturb", R"({"allowBeep":1})",
            [](IMController& im, const Message&) {
                // Hands the setting straight to the controller, without the core. The ID is that
                // of the user the loop signs in for this fifth case (n is 5), so it has to change
                // if the cases are reordered. Beeping stays allowed, which leaves the global
                // option as the only reason for silence.
                im.onSelfInfoUpdated(UserInfo::fromJson(
                    {{"userID", "mute-user-5"}, {"globalRecvMsgOpt", 2}, {"ex", R"({"allowBeep":1})"}}));
            },
            false},
    };
    // The number gives each case a user and a peer of its own, so a mute or a setting from one
    // case cannot reach the next.
    int n = 0;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ++n;
        signIn(QStringLiteral("mute-user-%1").arg(n), item.ex);
        QList<Message> handled;
        QObject chat;
        im->setRecvNewMessageHandler(&chat, [&handled](const Message& message) { handled << message; });
        im_fixture::control({{"command", "recvMessage"}, {"sendID", "mute-peer-" + std::to_string(n)}, {"text", "hi"}});
        ASSERT_TRUE(waitUntil([&] { return !handled.isEmpty(); }));
        if (item.mute)
            item.mute(*im, handled[0]);
        // The message may have rung on arrival, before `mute` ran. Only the lines of the call
        // below count.
        devices.lines.clear();
        // Awaiting the alert itself makes the silent cases meaningful: a missing ring then means
        // the decision was made against it, not that it is still to come.
        await(app->showNotification(handled[0]));
        EXPECT_EQ(devices.lines.contains(kRing), item.rings);
    }
}

// A message with no project (no "ex", as in every plain chat) is normal and logs nothing while it
// rings; only an "ex" that cannot be read is an error.
TEST_F(ImSessionTest, OnlyAnUnreadableExtensionLogsAnErrorWhenAMessageRings)
{
    // Sound is allowed because the ring serves as the sign, in every case, that the alert has
    // dealt with the message.
    signIn("log-user", R"({"allowBeep":1})");
    // The project chat and the last case both carry an "ex". The first is valid JSON with a
    // projectID, while "{projectID" cannot be parsed, so only the second may log an error, and it
    // has to ring all the same.
    const struct {
        const char* name;
        Json command;
        bool error;
    } cases[] = {
        {"plain chat", {{"command", "recvMessage"}, {"sendID", "log-peer"}, {"text", "在吗"}}, false},
        {"group chat", {{"command", "recvMessage"}, {"sendID", "log-peer"}, {"groupID", "log-team"}, {"text", "收到"}},
            false},
        {"project chat",
            {{"command", "recvMessage"}, {"sendID", "log-peer"},
                {"message", {{"textElem", {{"content", "周报"}}}, {"ex", R"({"projectID":"3105"})"}}}},
            false},
        {"unreadable ex",
            {{"command", "recvMessage"}, {"sendID", "log-peer"},
                {"message", {{"textElem", {{"content", "坏"}}}, {"ex", "{projectID"}}}},
            true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        LogCapture log;
        devices.lines.clear();
        im_fixture::control(item.command);
        // The log is read only after the ring; read earlier, a count of 0 errors would say
        // nothing.
        ASSERT_TRUE(waitUntil([&] { return devices.lines.contains(kRing); }));
        // Exactly one line for the unreadable text: the same message must not be reported twice.
        EXPECT_EQ(LogCapture::lines().filter(QStringLiteral("error:")).size(), item.error ? 1 : 0)
            << LogCapture::lines().join('\n').toStdString();
    }
}

// Passes hand-made messages directly to the alert, with no core involved. The two differ only in
// the sender, so the second, which rings, proves that the first is silent because its sendID is
// the signed-in user's.
TEST_F(ImSessionTest, TheUsersOwnMessageDoesNotRing)
{
    signIn("own-user", R"({"allowBeep":1})");
    const struct {
        const char* sendID;
        bool rings;
    } cases[] = {{"own-user", false}, {"own-peer", true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.sendID);
        devices.lines.clear();
        await(app->showNotification(Message::fromJson({{"sendID", item.sendID}, {"contentType", 101}})));
        EXPECT_EQ(devices.lines.contains(kRing), item.rings);
    }
}

// Sends five custom messages and one text. One becomes a call event, three reach the message
// handler and two reach neither, so the sizes 1 and 3 account for all six.
TEST_F(ImSessionTest, OnlyANumericCallTypeBecomesACallSignal)
{
    signIn("call-user");
    QList<CallEvent> calls;
    QList<Message> handled;
    collect(im->callEventSubject, calls);
    im->setRecvNewMessageHandler(&context, [&handled](const Message& message) { handled << message; });

    // The inviter is the sender here, so a mismatch between the two cannot be the reason for any
    // of the results.
    const std::string invitation = R"({"inviterUserID":"call-peer","roomID":"room-7","mediaType":"video"})";
    // The same invitation goes out twice: with the number 201 it is a call signal, with the string
    // "201" it stays an ordinary message.
    im_fixture::control(customMessage("call-peer", R"({"customType":201,"data":)" + invitation + "}"));
    im_fixture::control(customMessage("call-peer", R"({"customType":"201","data":)" + invitation + "}"));
    im_fixture::control(customMessage("call-peer", R"({"customType":901,"data":{}})"));
    im_fixture::control(customMessage("call-peer", R"({"customType":204,"data":"room-7"})")); // dropped
    im_fixture::control(customMessage("call-peer", "not json")); // dropped
    // A marker sent last. Messages arrive in the order they were sent, so once "end" is handled
    // the five before it have been decided as well.
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "call-peer"}, {"text", "end"}});
    ASSERT_TRUE(waitUntil([&] { return handled.size() == 3 && calls.size() == 1; }));

    EXPECT_EQ(calls[0].state, CallState::beAccepted);
    EXPECT_EQ(calls[0].senderID, "call-peer");
    EXPECT_EQ(calls[0].data.invitation.roomID, "room-7");
    EXPECT_EQ(calls[0].data.invitation.inviterUserID, "call-peer");
    // Messages that are not call signals keep their data as it was sent; the type is still the
    // quoted "201".
    EXPECT_TRUE(handled[0].customElem->data.value_or("").startsWith(R"({"customType":"201")"));
    EXPECT_EQ(handled[1].customElem->data, R"({"customType":901,"data":{}})");
    EXPECT_EQ(handled[2].textElem->content, "end");
}

// Sends the types 200 to 204 in turn and expects five events in the same order: 200 beCalled, 201
// beAccepted, 202 beRejected, 203 beCanceled, 204 beHangup.
TEST_F(ImSessionTest, EachCallTypeGoesToItsOwnSignal)
{
    signIn("call-user");
    QList<CallEvent> calls;
    collect(im->callEventSubject, calls);
    for (int type = 200; type <= 204; ++type)
        im_fixture::control(customMessage(
            "call-peer", R"({"customType":)" + std::to_string(type) + R"(,"data":{"inviterUserID":"call-peer"}})"));
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 5; }));
    QList<CallState> states;
    for (const auto& call : calls)
        states << call.state;
    EXPECT_EQ(states,
        (QList<CallState>{CallState::beCalled, CallState::beAccepted, CallState::beRejected, CallState::beCanceled,
            CallState::beHangup}));
}

// Three invitations: one naming another user as the inviter, one naming nobody, and one whose
// inviter is its sender. Only the last may become a call.
TEST_F(ImSessionTest, AnInvitationInSomeoneElsesNameIsDroppedAsAFake)
{
    signIn("call-user");
    QList<CallEvent> calls;
    QList<Message> handled;
    collect(im->callEventSubject, calls);
    im->setRecvNewMessageHandler(&context, [&handled](const Message& message) { handled << message; });
    im_fixture::control(customMessage("mallory", R"({"customType":200,"data":{"inviterUserID":"boss","roomID":"r"}})"));
    // With no inviterUserID the invitation is dropped too; the sender's ID is not taken in its
    // place.
    im_fixture::control(customMessage("mallory", R"({"customType":200,"data":{"roomID":"r"}})"));
    im_fixture::control(customMessage("boss", R"({"customType":200,"data":{"inviterUserID":"boss","roomID":"r"}})"));
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "mallory"}, {"text", "end"}});
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 1 && handled.size() == 1; })); // "end" came after the fakes
    // Gives events that are still queued the chance to arrive before the sizes are checked again,
    // so a late extra call would be noticed.
    testing_support::deliverQueued();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].state, CallState::beCalled);
    EXPECT_EQ(calls[0].senderID, "boss");
    EXPECT_EQ(handled.size(), 1); // the fakes are not shown as messages either
}

// The router has its page host and its pages before the event is raised, because the sign-out ends
// by opening "/login", and that route is what the test waits for.
TEST_F(ImSessionTest, KickedOfflineSignsTheUserOut)
{
    signIn("kicked-user");
    QWidget window;
    auto* host = new QStackedWidget(&window);
    window.show();
    Router::instance().setPageHost(host);
    AppPages::install();
    // Something has to be stored for the sign-out to remove; otherwise the two checks for a
    // missing token below would hold without it.
    Global::saveToken(UserTokenModel{QStringLiteral("kicked-user"), QStringLiteral("t"), QString(), QString()});
    auto* main = Registry::instance().put(std::make_unique<AppMainController>());
    ASSERT_NE(main, nullptr);

    im_fixture::control({{"command", "kickedOffline"}});
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/login"); }));
    EXPECT_FALSE(Global::token.has_value());
    EXPECT_FALSE(Global::getStorageModel().has_value());
    // Alias and sequence are both the user's ID, and the ending shows that the alias is released
    // for this device only.
    EXPECT_TRUE(devices.lines.contains("unbindAlias kicked-user kicked-user this device"));
}

TEST_F(ImSessionTest, TheProfileSettingsSetTheThreeSwitches)
{
    // Only the number 1 turns a switch on. A missing key gives 0, and so do the string "1" and the
    // number 2, as the third case shows.
    const struct {
        const char* ex;
        qint64 addFriend, beep, vibration;
    } cases[] = {
        {R"({"allowAddFriend":1,"allowBeep":1,"allowVibration":1})", 1, 1, 1},
        {R"({"allowBeep":1})", 0, 1, 0},
        {R"({"allowBeep":"1","allowVibration":2})", 0, 0, 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.ex);
        signIn("settings-user", QString::fromUtf8(item.ex));
        const auto& profile = im->userInfo.value();
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->allowAddFriend, item.addFriend);
        EXPECT_EQ(profile->allowBeep, item.beep);
        EXPECT_EQ(profile->allowVibration, item.vibration);
    }
    // Not JSON: the login fails after the profile was stored.
    await(Velmora::iMManager().userManager.setSelfInfo({}, {}, QStringLiteral("{broken")));
    EXPECT_THROW(await(im->login("settings-user", "t")), std::exception);
    // A caller that catches the failure still finds the profile here, with `ex` as the raw text
    // that could not be parsed.
    EXPECT_EQ(im->userInfo.value()->ex, "{broken");
}

// The update is sent once before any login, where it must not create a profile, and once after it.
// Its userID "x" is not the signed-in user's, and the new values are taken over all the same.
TEST_F(ImSessionTest, AProfileUpdateChangesTheProfileOnlyAfterALogin)
{
    const UserInfo update = UserInfo::fromJson({{"userID", "x"}, {"nickname", "新名字"}, {"globalRecvMsgOpt", 2}});
    im->onSelfInfoUpdated(update);
    EXPECT_FALSE(im->userInfo.value().has_value());
    signIn("profile-user", R"({"allowBeep":1})");
    im->onSelfInfoUpdated(update);
    EXPECT_EQ(im->userInfo.value()->nickname, "新名字");
    EXPECT_EQ(im->userInfo.value()->globalRecvMsgOpt, 2);
    // The update carries no "ex", so deriving the switches from it would turn this 1 into 0.
    EXPECT_EQ(im->userInfo.value()->allowBeep, 1); // the switches are not derived again
}
