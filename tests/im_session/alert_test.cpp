// The application controller's alert and badges with recording devices: the ringer modes, the
// messages that never alert, the three badges and the notifications in the foreground.
#include "../im_managers/fake_worker.h"
#include "core/controller/app_controller.h"
#include "framework/registry.h"
#include "recording_devices.h"

#include <await.h>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// The line the recording player logs for the message ring, so comparing with it checks both that a
// sound was played and which file it was.
const QString kAlertRing = QStringLiteral("sound qrc:/assets/audio/message_ring.wav");

// With no IM controller registered, sound and vibration are allowed.
class AlertTest : public ::testing::Test {
protected:
    AlertTest()
    {
        Registry::resetInstance();
        // Put in place before start creates the controller, so the recording client is there from
        // the controller's first step.
        PushClient::replaceInstance(std::make_unique<RecordingPushClient>(devices));
        start(true);
    }
    ~AlertTest() override
    {
        // Runs in the destructor body, while the members still exist. The controller and its
        // recording devices are gone before the log they write to is destroyed.
        Registry::resetInstance();
        PushClient::replaceInstance(nullptr);
    }

    // Registers a new application controller, whose start asks whether badges are supported.
    void start(bool badges)
    {
        // Clears the registry again because a test may call start a second time, as the badge test
        // does; the old controller must not linger beside the new one.
        Registry::resetInstance();
        auto alertDevice = std::make_unique<RecordingAlertDevice>(devices);
        // The raw pointer is taken before the move below hands the device to the controller. It
        // stays usable until the next start or the teardown, and start then points it at the new
        // device.
        device = alertDevice.get();
        // Set before the controller is created, so the question about badge support already gets
        // this answer.
        device->badges = badges;
        auto soundPlayer = std::make_unique<RecordingSoundPlayer>(devices);
        player = soundPlayer.get();
        app = Registry::instance().put(std::make_unique<AppController>(std::move(alertDevice), std::move(soundPlayer)));
    }

    // A message from another user with no session type: alerted without a conversation lookup.
    static Message fromPeer(const Json& more = Json::object())
    {
        Json json = {{"sendID", "peer"}, {"contentType", 101}};
        // Keys in more replace the defaults: a contentType of 113 takes the place of 101, while
        // sendID stays "peer".
        json.update(more);
        return Message::fromJson(json);
    }

    QStringList alerts() const
    {
        // Sound lines come first and vibrations second, whatever order they were logged in, and
        // other lines are left out. The expected lists need no fixed order between the two
        // devices.
        QStringList found = devices.with("sound");
        found << devices.with("vibrate");
        return found;
    }

    DeviceLog devices;
    RecordingAlertDevice* device = nullptr;
    RecordingSoundPlayer* player = nullptr;
    AppController* app = nullptr;
};

} // namespace

TEST_F(AlertTest, TheRingerModeDecidesSoundAndVibration)
{
    // An unknown mode alerts like the normal one, but a failed query gives no alert at all, even
    // with the mode set to normal. A sound that is still playing is not started again, though the
    // phone still vibrates.
    const struct {
        const char* name;
        RingerMode mode;
        bool failing, vibrator, playing;
        QStringList expected;
    } cases[] = {
        {"normal", RingerMode::normal, false, true, false, {kAlertRing, "vibrate 500"}},
        {"unknown", RingerMode::unknown, false, true, false, {kAlertRing, "vibrate 500"}},
        {"vibrate", RingerMode::vibrate, false, true, false, {"vibrate 500"}},
        {"silent", RingerMode::silent, false, true, false, {}},
        {"failed query", RingerMode::normal, true, true, false, {}},
        {"no vibrator", RingerMode::normal, false, false, false, {kAlertRing}},
        {"already playing", RingerMode::normal, false, true, true, {"vibrate 500"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // All rows use one controller and one log, so the log is emptied and each device setting
        // is written anew for every row.
        devices.lines.clear();
        device->mode = item.mode;
        device->failRinger = item.failing;
        device->vibrator = item.vibrator;
        player->playing = item.playing;
        // The alert runs asynchronously; without the wait the log could be read too early.
        await(app->showNotification(fromPeer()));
        EXPECT_EQ(alerts(), item.expected);
    }
}

TEST_F(AlertTest, MessagesThatNeverAlert)
{
    const struct {
        const char* name;
        Json message;
    } cases[] = {
        {"typing", {{"contentType", 113}}},
        {"sender asked for no alert", {{"attachedInfoElem", {{"notSenderNotificationPush", true}}}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        devices.lines.clear();
        await(app->showNotification(fromPeer(item.message)));
        // Checks the whole log and not just alerts(), so no other device may be touched either.
        EXPECT_TRUE(devices.lines.isEmpty()) << devices.lines.join(", ").toStdString();
    }
    // Asked for no alert: false is no objection.
    await(app->showNotification(fromPeer({{"attachedInfoElem", {{"notSenderNotificationPush", false}}}})));
    EXPECT_EQ(alerts(), (QStringList{kAlertRing, "vibrate 500"}));
}

TEST_F(AlertTest, TheBadgesFollowTheCountWhenSupported)
{
    FakeWorker worker;
    app->showBadge(5);
    // A count of zero removes the badge and resets the push count instead of showing a 0.
    app->showBadge(0);
    EXPECT_EQ(
        devices.lines.filter("badge"), (QStringList{"badge 5", "push badge 5", "badge removed", "push badge reset"}));
    // The worker requests arrive asynchronously, hence the wait for two. The exact count after it
    // catches a third and guards the indexing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return worker.requestsOf("SetAppBadge").size() >= 2; }));
    const auto badges = worker.requestsOf("SetAppBadge");
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0].data.at("badge"), 5);
    EXPECT_EQ(badges[1].data.at("badge"), 0);

    // Support is asked for at the start, so turning it off takes a new controller. The log is
    // cleared afterwards to drop whatever that start wrote.
    start(false);
    devices.lines.clear();
    app->showBadge(5);
    EXPECT_TRUE(devices.lines.filter("badge").isEmpty());
}

TEST_F(AlertTest, NotificationsAreCancelledWhenReadyAndBackInTheForeground)
{
    // Getting ready is asynchronous, and the two startup lines are complete only then.
    ASSERT_TRUE(testing_support::waitUntil([&] { return app->isReady(); }));
    EXPECT_EQ(devices.with("notifications"), (QStringList{"notifications initialised", "notifications cancelled"}));
    devices.lines.clear();
    // Going to the background cancels nothing; only the return to the foreground does, and exactly
    // once.
    app->runningBackground(true);
    EXPECT_TRUE(app->isRunningBackground());
    EXPECT_TRUE(devices.lines.isEmpty());
    app->runningBackground(false);
    EXPECT_EQ(devices.lines, QStringList{"notifications cancelled"});
}
