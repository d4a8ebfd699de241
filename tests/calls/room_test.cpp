// The call's media room: joining and publishing in order, ringing until the peer is in, the
// peer's arrival and departure, the room's disconnection, data and the teardown.
#include "calls_fixture.h"

#include "im_fixture.h"
#include "widgets/live_button.h"

#include <QTest>

using testing_support::waitUntil;

// Both cases share one list of expected steps and differ only in the camera entry. The listener
// must exist before connecting, and the camera and microphone are published only after the
// connection.
TEST_F(CallsTest, JoiningPublishesTheCameraForVideoOnlyAndRingsUntilThePeerIsIn)
{
    const struct {
        CallType type;
        const char* camera;
    } cases[] = {{CallType::video, "camera on 1280x720@30 1700000 front"}, {CallType::audio, "camera off"}};
    for (const auto& item : cases) {
        // The previous case's teardown also records room calls, which would break the exact
        // comparisons below.
        roomCalls.clear();
        devices.lines.clear();
        placeCall(item.type);
        // Switching the microphone on is the last joining step, so once it is recorded the list is
        // complete.
        ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("microphone on"); }));
        EXPECT_EQ(roomCalls,
            (QStringList{"createListener", "connect loopback://127.0.0.1/test", "addChangeListener", item.camera,
                "microphone on"}));
        const RoomOptions& options = *room->joinedWith();
        EXPECT_STREQ(options.defaultVideoPublishOptions.videoCodec, "VP9");
        EXPECT_TRUE(options.adaptiveStream && options.dynacast && options.defaultVideoPublishOptions.simulcast);
        EXPECT_EQ(options.defaultAudioPublishOptions.audioBitrate, 32'000);
        EXPECT_EQ(devices.lines,
            (QStringList{"wake on", "ring source qrc:/velmora_common/assets/audio/live_ring.wav", "ring loop",
                "ring volume 1", "ring play"}));
        // An audio call shows no own picture: the small picture stays black.
        ASSERT_TRUE(page()->smallVideo());
        EXPECT_EQ(page()->smallVideo()->showsVideo(), item.type == CallType::video);

        room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
        ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::calling; }));
        EXPECT_FALSE(ring->playing);
        EXPECT_EQ(page()->callState(), CallState::calling);
        // Told again (the peer's acceptance, another sort): nothing changes.
        receiveSignal(QString::fromLatin1(kPeer), 201, page()->roomID());
        // The peer's arrival can be reported more than once. The state must stay at calling and
        // the ring must not start again, hence the single "ring play" below.
        page()->onParticipantConnected();
        testing_support::deliverQueued();
        EXPECT_EQ(controls()->callState(), CallState::calling);
        EXPECT_EQ(devices.lines.count("ring play"), 1);
        // A call placed while another is open is ignored, so the client has to be closed before
        // the next case.
        VelmoraLiveClient::instance().close();
        settle();
    }
}

TEST_F(CallsTest, TheMicrophoneSwitchedOffBeforePublishingIsNotPublished)
{
    // Holding the connection leaves a gap between the room's creation and the publishing, in which
    // the microphone can be switched off. The choice must be read when publishing, not when the
    // call is placed.
    scriptRoom = [](LoopbackCallRoom& r) { r.holdConnect(); };
    placeCall(CallType::audio, false);
    ASSERT_TRUE(waitUntil([this] { return room != nullptr; }));
    settle();
    QTest::mouseClick(controls()->button(QStringLiteral("麦克风"))->iconView(), Qt::LeftButton);
    EXPECT_FALSE(page()->enabledMicrophone());
    EXPECT_FALSE(controls()->cameraButtonsVisible());
    room->releaseConnect();
    ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("microphone off"); }));
    EXPECT_FALSE(roomCalls.contains("microphone on"));
    EXPECT_FALSE(room->isMicrophoneOpen());
}

TEST_F(CallsTest, TheRoomsDisconnectionClosesThePageAFrameLater)
{
    placeCall(CallType::video);
    CallLog log;
    room->disconnectWith(QStringLiteral("服务器关闭"));
    // The page must survive the disconnection callback itself; closing comes on a later turn of
    // the event loop.
    EXPECT_TRUE(pageOpen());
    ASSERT_TRUE(waitUntil([this] { return !pageOpen(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Room disconnected: reason => 服务器关闭")));
    // The one signal is the invitation: a room that disconnects by itself sends neither a
    // cancellation nor a hang-up.
    EXPECT_EQ(sentSignals().size(), 1);
}

TEST_F(CallsTest, TheTeardownRunsInOrderWhenThePageEnds)
{
    placeCall(CallType::video);
    room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::calling; }));
    // Drops the joining steps so that the list below holds the teardown alone.
    roomCalls.clear();
    QTest::mouseClick(controls()->button(QStringLiteral("挂断"))->iconView(), Qt::LeftButton);
    // contains compares whole entries, so "disposeListener" does not end this wait early; only the
    // final "dispose" does. Listeners go first, then the participants, and the room is
    // disconnected before it is disposed of.
    ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("dispose"); }));
    EXPECT_EQ(roomCalls,
        (QStringList{"removeChangeListener", "disposeListener", "disposeParticipant B", "disposeParticipant local",
            "disconnect", "dispose"}));
    settle();
    // Disposing is not enough: the room object itself must be gone too.
    EXPECT_TRUE(room.isNull());
}

TEST_F(CallsTest, RoomDataThatIsNotUtf8IsLogged)
{
    placeCall(CallType::audio);
    CallLog log;
    room->deliverData(QByteArray("你好"));
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to decode: ")));
    // None of these three bytes can occur in UTF-8, so decoding must fail. The log is checked
    // without waiting, as the data is handled within deliverData.
    room->deliverData(QByteArray("\xff\xfe\xfd", 3));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decode: ")));
}
