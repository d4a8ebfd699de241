// The call controls: buttons and hints by state, the call timer, the microphone and camera
// switches, and the participant views.
#include "calls_fixture.h"

#include "res/translation_service.h"
#include "room/loopback_tracks.h"
#include "widgets/image_view.h"
#include "widgets/live_button.h"

#include <QTest>

using testing_support::waitUntil;

namespace {

// Controls on their own, fed by a state stream, with a hand-driven timer.
struct LoneControls {
    explicit LoneControls(CallType type, std::optional<UserInfo> user = UserInfo{})
    {
        // The tests compare captions and hints with Chinese text, so the locale is set before the
        // view is built.
        velmora_common::TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        ControlsInputs inputs;
        inputs.roomStream = &rooms;
        inputs.callStateStream = &states;
        inputs.callType = type;
        inputs.userInfo = std::move(user);
        inputs.onTapMinimize = [] {};
        inputs.onChangedMicStatus = [this](bool on) { micReports << on; };
        inputs.onTapCancel = [] {};
        inputs.onTapHangup = [](bool) {};
        inputs.onTapPickup = [] {};
        inputs.onTapReject = [] {};
        inputs.onCallStateChanged = [this](CallState state) { reported << state; };
        inputs.createTicker = [this] {
            auto made = std::make_unique<ManualTicker>();
            ticker = made.get();
            ++tickers;
            return std::unique_ptr<CallTicker>(std::move(made));
        };
        view = std::make_unique<ControlsView>(std::move(inputs));
        view->resize(800, 600);
    }
    // Adds the state and delivers what it queued, so the view can be checked as soon as this
    // returns.
    void show(CallState state)
    {
        states.add(state);
        testing_support::deliverQueued();
    }

    BehaviorSubject<CallState> states;
    PublishSubject<CallRoom*> rooms;
    QList<bool> micReports;
    QList<CallState> reported;
    // Owned by the view; stays null until the view has asked for a timer.
    ManualTicker* ticker = nullptr;
    int tickers = 0;
    // Declared last and so destroyed first: the view holds pointers to the two streams above and
    // must not outlive them.
    std::unique_ptr<ControlsView> view;
};

UserInfo peerNamed(const char* nickname, const char* remark)
{
    UserInfo user;
    user.nickname = QString::fromUtf8(nickname);
    user.remark = QString::fromUtf8(remark);
    return user;
}

} // namespace

TEST(CallControls, ButtonsHintsAndDetailsFollowTheState)
{
    // An audio call in progress shows its time as the hint, starting at 00:00, with no separate
    // duration. A video call in progress drops details and hint and shows the duration in their
    // place. Of these states only `connecting` shows the loading sign.
    const struct {
        CallState state;
        CallType type;
        QStringList buttons;
        QString hint;
        bool details;
        bool duration;
        bool loading;
    } cases[] = {
        {CallState::call, CallType::audio, {"麦克风", "取消", "扬声器"}, "正在等待对方接听…", true, false, false},
        {CallState::call, CallType::video, {"麦克风", "取消", "扬声器"}, "正在等待对方接受邀请", true, false, false},
        {CallState::beCalled, CallType::audio, {"拒绝", "接听"}, "邀请你进行语音通话…", true, false, false},
        {CallState::beCalled, CallType::video, {"拒绝", "接听"}, "邀请你进行视频通话…", true, false, false},
        {CallState::connecting, CallType::audio, {"麦克风", "取消", "扬声器"}, "连接中", true, false, true},
        {CallState::connecting, CallType::video, {"麦克风", "取消", "扬声器"}, "连接中", true, false, true},
        {CallState::calling, CallType::audio, {"麦克风", "挂断", "扬声器"}, "00:00", true, false, false},
        {CallState::calling, CallType::video, {"麦克风", "挂断", "扬声器"}, "", false, true, false},
    };
    for (const auto& item : cases) {
        // Fresh controls for each case, so that no state depends on the one before it. The default
        // user is empty but present, which is enough for the details to show.
        LoneControls controls(item.type);
        controls.show(item.state);
        SCOPED_TRACE(item.hint.toStdString());
        EXPECT_EQ(controls.view->buttonCaptions(), item.buttons);
        EXPECT_EQ(controls.view->hintText(), item.hint);
        EXPECT_EQ(controls.view->detailsVisible(), item.details);
        EXPECT_EQ(controls.view->durationVisible(), item.duration);
        EXPECT_EQ(controls.view->loadingVisible(), item.loading);
        EXPECT_EQ(controls.reported.last(), item.state);
    }
    // No peer: no details at all.
    LoneControls nobody(CallType::audio, std::nullopt);
    EXPECT_FALSE(nobody.view->detailsVisible());
}

TEST(CallControls, ThePeersRemarkGoesBeforeTheNickname)
{
    EXPECT_EQ(LoneControls(CallType::audio, peerNamed("周航", "航哥")).view->nameText(), QStringLiteral("航哥"));
    // A remark of nothing but spaces counts as none, so the nickname is used.
    EXPECT_EQ(LoneControls(CallType::audio, peerNamed("周航", "  ")).view->nameText(), QStringLiteral("周航"));
}

TEST(CallControls, TheCallTimerStartsOnceAndShowsHoursAfterAnHour)
{
    LoneControls controls(CallType::audio);
    controls.show(CallState::calling);
    // The ticks below go through this pointer, so the test has to stop here if no timer was made.
    ASSERT_TRUE(controls.ticker && controls.ticker->started);
    controls.ticker->fire();
    EXPECT_EQ(controls.view->hintText(), QStringLiteral("00:01"));
    // 1 + 3599 ticks make 3600 seconds, which still reads 60:00. The hours appear with the next
    // tick: 3601 seconds read 01:00:01.
    controls.ticker->fire(3599);
    EXPECT_EQ(controls.view->durationText(), QStringLiteral("60:00"));
    controls.ticker->fire();
    EXPECT_EQ(controls.view->durationText(), QStringLiteral("01:00:01"));
    // A later "calling" keeps the running count.
    controls.show(CallState::call);
    controls.show(CallState::calling);
    // Going back to `call` and again to `calling` must not ask for a second timer, which would
    // count alongside the first or begin again at zero.
    EXPECT_EQ(controls.tickers, 1);
    EXPECT_EQ(controls.view->durationText(), QStringLiteral("01:00:01"));

    LoneControls video(CallType::video);
    video.show(CallState::calling);
    video.ticker->fire();
    EXPECT_EQ(video.view->durationText(), QStringLiteral("00:01"));
    EXPECT_TRUE(video.view->durationVisible());
}

TEST_F(CallsTest, TwoQuickMicrophoneTapsRunInOrderAndEndAsTheyBegan)
{
    placeCall(CallType::audio);
    // Joining opens the microphone by itself. That entry has to be in the log before it is
    // cleared, or it would mix with the entries of the two taps.
    ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("microphone on"); }));
    roomCalls.clear();
    QWidget* mic = controls()->button(QStringLiteral("麦克风"))->iconView();
    QTest::mouseClick(mic, Qt::LeftButton);
    // The button is looked up again, so the second tap does not rely on the first having left the
    // same widget in place.
    QTest::mouseClick(controls()->button(QStringLiteral("麦克风"))->iconView(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !controls()->isSwitching(); }));
    // The second tap must start from the state the first one asked for: on, then off, then on
    // again. Starting from the state before both taps, each would have asked for "off".
    EXPECT_EQ(roomCalls, (QStringList{"microphone off", "microphone on"}));
    // The controls and the page each report a microphone state, and the two must agree with the
    // room.
    EXPECT_TRUE(controls()->enabledMicrophone());
    EXPECT_TRUE(page()->enabledMicrophone());
    // The room's microphone ends open, as the last tap left it (the loopback room opens one without a device).
    EXPECT_TRUE(room->isMicrophoneOpen());
    EXPECT_EQ(controls()->button(QStringLiteral("麦克风"))->icon(), LiveButton::microphoneIcon(true));

    // The speaker: a recorded request, the icon follows.
    QTest::mouseClick(controls()->button(QStringLiteral("扬声器"))->iconView(), Qt::LeftButton);
    // The switch is finished only when isSwitching() turns false; the recorded request and the
    // icon are checked after that.
    ASSERT_TRUE(waitUntil([this] { return !controls()->isSwitching(); }));
    EXPECT_TRUE(roomCalls.contains("speakerphone off"));
    EXPECT_EQ(controls()->button(QStringLiteral("扬声器"))->icon(), LiveButton::speakerIcon(false));
}

TEST_F(CallsTest, CameraButtonsExistOnlyForVideoOnceTheRoomIsJoined)
{
    placeCall(CallType::audio);
    EXPECT_FALSE(controls()->cameraButtonsVisible());
    // The audio call and its deferred deletes have to be done before the next call, since an old
    // room still alive would satisfy the wait for `room` below at once.
    VelmoraLiveClient::instance().close();
    settle();

    // With the connection held, the room exists but is not joined, the state in which even a video
    // call shows no camera buttons. For that reason placeCall() is told not to wait for the join.
    scriptRoom = [](LoopbackCallRoom& r) { r.holdConnect(); };
    placeCall(CallType::video, false);
    ASSERT_TRUE(waitUntil([this] { return room != nullptr; }));
    settle();
    EXPECT_FALSE(controls()->cameraButtonsVisible());
    room->releaseConnect();
    ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("microphone on"); }));
    // Fetches the button at each call, so the waits below read the image of the button then in
    // place. The cast relies on the camera button being an ImageView.
    const auto cameraImage
        = [this] { return static_cast<velmora_common::ImageView*>(controls()->cameraButton())->name(); };
    EXPECT_TRUE(waitUntil([this] { return controls()->cameraButtonsVisible(); }));
    // The camera goes on with the microphone: its button then offers to turn it off.
    ASSERT_TRUE(waitUntil([&] { return cameraImage() == QStringLiteral("assets/images/ic_live_camera_off.webp"); }))
        << cameraImage().toStdString();
    auto* camera = static_cast<velmora_common::ImageView*>(controls()->cameraButton());
    QTest::mouseClick(camera, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return roomCalls.contains("camera off"); }));
    EXPECT_TRUE(waitUntil([&] { return cameraImage() == QStringLiteral("assets/images/ic_live_camera_on.webp"); }))
        << cameraImage().toStdString();
    // Turning the camera off must also reach the participant view, which stops showing video some
    // time after the room has recorded the request.
    EXPECT_TRUE(waitUntil([this] { return !page()->smallVideo()->showsVideo(); }));
    QTest::mouseClick(controls()->switchCameraButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(roomCalls.contains("switchCamera")); // no camera track now
}

TEST_F(CallsTest, PickUpOnlyShowsConnectingAndRejectDoesNothing)
{
    placeCall(CallType::video);
    // The peer's invitation carries the id of the room already open here, and the open page then
    // changes to `beCalled`.
    receiveSignal(QString::fromLatin1(kPeer), 200, page()->roomID());
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::beCalled; }));
    EXPECT_EQ(page()->smallWindow()->stateText(), QStringLiteral("邀请你通话"));
    QTest::mouseClick(controls()->button(QStringLiteral("拒绝"))->iconView(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pageOpen());
    // The one signal comes from placing the call. Rejecting adds none and leaves the page open.
    EXPECT_EQ(sentSignals().size(), 1);
    QTest::mouseClick(controls()->button(QStringLiteral("接听"))->iconView(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::connecting; }));
    EXPECT_TRUE(controls()->loadingVisible());
    EXPECT_EQ(page()->smallWindow()->stateText(), QStringLiteral("连接中"));
    // Gives a signal sent by the pick-up time to go out, so that the unchanged count means none
    // was sent.
    settle();
    EXPECT_EQ(sentSignals().size(), 1);
}

TEST(ParticipantViews, AMutedTrackDrawsBlackUntilUnmuted)
{
    LoopbackParticipant peer(QStringLiteral("B"), QStringLiteral("柏林"), false);
    auto* track = new PictureTrack(PictureTrack::namePicture(QStringLiteral("柏林")));
    peer.setVideo(track);
    // Declared after the participant and so destroyed before it, as the view is built on a pointer
    // to it.
    std::unique_ptr<ParticipantWidget> view(ParticipantWidget::widgetFor({&peer, track, false}));
    view->resize(160, 90);
    EXPECT_FALSE(view->isLocal());
    EXPECT_TRUE(view->showsVideo());
    // Pixel (80, 45) is the centre of the 160 by 90 view. The picture must not be black there, or
    // the check after muting would prove nothing.
    EXPECT_NE(view->grab().toImage().pixelColor(80, 45), QColor(Qt::black));
    track->setMuted(true);
    // Muting keeps the track attached: the view reports no video and paints black, and unmuting
    // brings the video back without a new track.
    EXPECT_FALSE(view->showsVideo());
    EXPECT_EQ(view->grab().toImage().pixelColor(80, 45), QColor(Qt::black));
    track->setMuted(false);
    EXPECT_TRUE(view->showsVideo());

    LoopbackParticipant own(QStringLiteral("local"), QString(), true);
    // A participant without a track still gets a view; it counts as local through the
    // participant's own flag and shows no video.
    std::unique_ptr<ParticipantWidget> ownView(ParticipantWidget::widgetFor({&own, nullptr, false}));
    EXPECT_TRUE(ownView->isLocal());
    EXPECT_FALSE(ownView->showsVideo());
}
