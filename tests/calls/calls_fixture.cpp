/*
 * Builds a signed-in call environment for each test and drives it. SetUp() clears process-wide
 * state, starts the local server, stores settings and login data, logs in, and then puts recording
 * or scripted devices in place, keeping plain or guarded pointers to them. Tests place calls with
 * placeCall(), inject the peer's signals with receiveSignal() and read back their own with
 * sentSignals(). Much of this arrives through the event loop, so settle() or a wait belongs before
 * a check. The singletons outlive a test and are therefore reset both before and after it.
 */
#include "calls_fixture.h"

#include "common/config/server_address.h"
#include "config/config.h"
#include "config/data_sp.h"
#include "config/sp_util.h"
#include "devserver/reply.h"
#include "framework/registry.h"
#include "http/http_util.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "res/translation_service.h"
#include "utils/storage/loacal_storage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <client_reset.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

QStringList& callLogLines()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler& previousCallLogHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// While installed, this handler gets every Qt message of the process; those of other categories
// are dropped and not passed on to the previous handler.
void captureCallLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArrayView(context.category) == "Velmora-App")
        callLogLines().append(message);
}

void resetCallsState()
{
    VelmoraLiveClient::resetInstance();
    testing_support::resetClientState();
    velmora_common::Config::resetForTests();
    velmora_common::HttpUtil::resetForTests();
    velmora_common::SpUtil::instance().resetForTests();
}

} // namespace

// Only one CallLog may exist at a time: a second would empty the shared lines and save the
// capturing handler as the previous one, so the original would be lost.
CallLog::CallLog()
{
    QLoggingCategory::setFilterRules(QStringLiteral("Velmora-App.debug=true"));
    callLogLines().clear();
    previousCallLogHandler() = qInstallMessageHandler(&captureCallLog);
}

CallLog::~CallLog()
{
    qInstallMessageHandler(previousCallLogHandler());
}

QString CallLog::all() const
{
    return callLogLines().join(QLatin1Char('\n'));
}

void CallsTest::SetUp()
{
    velmora_common::TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    im_fixture::resetCore();
    resetCallsState();
    ASSERT_TRUE(server.listen());
    ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
    ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
    velmora_common::SpUtil::instance().init();
    const std::string base = server.baseUrl().toString().toStdString();
    velmora_common::SpUtil::instance().putObject(QStringLiteral("server"), Json{{"apiUrl", base}, {"authUrl", base}});
    velmora_common::HttpUtil::init();
    velmora_common::DataSp::putLoginCertificate(
        {QStringLiteral("me"), QStringLiteral("im-token-secret"), QStringLiteral("chat-token-secret")});
    answerCredentials();
    im_fixture::control({{"command", "addUser"}, {"userID", kPeer}, {"nickname", "柏林"}});

    im = Registry::instance().put(std::make_unique<IMController>());
    await(im->login(QStringLiteral("me"), QStringLiteral("t-me")));
    // The core answers in order: a signal an earlier test still had in flight has been stored once
    // this round trip is answered, so it lies before `startedAt`.
    im_fixture::request("GetSelfUserInfo");
    // The extra millisecond shuts out a signal stored in the current one: if the clock reads 1000,
    // `startedAt` is 1001, and sentSignals() skips a message stamped 1000.
    startedAt = QDateTime::currentMSecsSinceEpoch() + 1;
    auto player = std::make_unique<RecordingRingPlayer>(devices);
    // The controller owns the player from here on; `ring` only looks at it. `wakeLock` is kept the
    // same way.
    ring = player.get();
    im->setRingPlayer(std::move(player));
    im->overlayContext = [this] { return LiveOverlayContext{&window, 40}; };

    VelmoraLiveClient& client = VelmoraLiveClient::instance();
    auto lock = std::make_unique<RecordingWakeLock>(devices);
    wakeLock = lock.get();
    client.setWakeLock(std::move(lock));
    LiveDevices scripted = LiveDevices::standard();
    // The standard factory is captured by copy, so the replacement wraps it and does not call
    // itself once it is installed. The cast has to succeed, as the room is used right after it.
    scripted.createRoom = [this, standard = scripted.createRoom](const QString& roomID) {
        std::unique_ptr<CallRoom> made = standard(roomID);
        room = qobject_cast<LoopbackCallRoom*>(made.get());
        rooms << room;
        QObject::connect(
            room, &LoopbackCallRoom::recorded, &window, [this](const QString& call) { roomCalls << call; });
        // Runs before the client receives the room, so a script can still call holdConnect() ahead
        // of the connection.
        if (scriptRoom)
            scriptRoom(*room);
        return made;
    };
    scripted.createTicker = [this] {
        auto made = std::make_unique<ManualTicker>();
        ticker = made.get();
        return std::unique_ptr<CallTicker>(std::move(made));
    };
    client.setDevices(scripted);

    window.resize(800, 640);
    window.show();
}

void CallsTest::TearDown()
{
    resetCallsState();
    velmora_common::TranslationService::setCurrentLocale(std::nullopt);
}

void CallsTest::holdCredentials()
{
    // A stream without chunks that is kept open never completes, so the request stays pending.
    server.answer("POST", kTokenPath, devserver::Reply::stream({}).withKeepOpen());
}

void CallsTest::answerCredentials(const QStringList& busy)
{
    // Starts as an array, so that no busy users are sent as [] and not as null.
    Json busyList = Json::array();
    for (const QString& id : busy)
        busyList.push_back(id.toStdString());
    server.answer("POST", kTokenPath,
        devserver::Reply::imEnvelope(Json{{"token", "room-token-secret"}, {"roomID", "ignored"},
            {"serverUrl", "loopback://127.0.0.1/test"}, {"busyLineUserIDList", busyList}}));
}

SingleRoomView* CallsTest::placeCall(CallType type, bool join)
{
    im->call(CallObj::single, type, {QString::fromLatin1(kPeer)});
    if (join) {
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
        // time-out the returned page may therefore be null.
        EXPECT_TRUE(waitUntil([this] { return room && room->localParticipant() && page(); }));
    }
    settle();
    return page();
}

SingleRoomView* CallsTest::page() const
{
    // Null when no page is open or the page is of another kind.
    return qobject_cast<SingleRoomView*>(VelmoraLiveClient::instance().page());
}

QStringList CallsTest::sentSignals(const QString& peer)
{
    auto& manager = Velmora::iMManager();
    const ConversationInfo conversation = await(manager.conversationManager.getOneConversation(1, peer));
    const AdvancedMessage history
        = await(manager.messageManager.getAdvancedHistoryMessageList(conversation.conversationID, {}, 200));
    QStringList found;
    for (const Message& message : history.messageList.value_or(QList<Message>())) {
        // A message without a send time counts as 0 and is left out.
        if (message.contentType == MessageType::custom && message.sendID == QStringLiteral("me") && message.customElem
            && message.sendTime.value_or(0) >= startedAt)
            found << message.customElem->data.value_or(QString());
    }
    return found;
}

void CallsTest::receiveSignal(const QString& sender, int code, const std::optional<QString>& roomID)
{
    // An invitation names its sender as the inviter; the others answer "me"'s call.
    Json invitation{{"inviterUserID", code == 200 ? sender.toStdString() : std::string("me")},
        {"inviteeUserIDList", {kPeer}}, {"groupID", nullptr}};
    // Without a room id the key is still sent, with null as its value.
    invitation["roomID"] = roomID ? Json(roomID->toStdString()) : Json();
    invitation["mediaType"] = "video";
    // The custom element carries its data as text, so this object is dumped to a string inside the
    // outer message.
    const Json data{{"customType", code}, {"data", invitation}};
    im_fixture::control({{"command", "recvMessage"}, {"sendID", sender.toStdString()},
        {"message", {{"contentType", 110}, {"customElem", {{"data", data.dump()}}}}}});
}

void CallsTest::settle()
{
    // Turns of the event loop that wait for nothing: the queued deliveries, a frame's update
    // request and the zero timers it starts.
    for (int i = 0; i < 5; ++i) {
        // processEvents() alone leaves deferred deletes pending here, so they are sent explicitly.
        // Several turns are needed because one delivery can queue the next.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
