/*
 * Sets up the IM session tests: fresh controllers over recording devices and a reset core for each
 * test, and a helper that signs a user in. One start-up with a stored user is played through once
 * per process and kept as a record, and each SetUp makes sure it is over before building its own
 * controllers. The recorders belong to the controllers and the push client, while the fixture
 * keeps plain pointers to them.
 */
#include "session_fixture.h"

#include "config/config.h"
#include "core/controller/push_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "manager/velmora_manager.h"
#include "utils/storage/loacal_storage.h"

#include <QWidget>
#include <client_reset.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Also takes the recording push client out, since it refers to the DeviceLog of a test or run that
// is about to end.
void resetShell()
{
    testing_support::resetClientState();
    PushClient::replaceInstance(nullptr);
}

// Notes whether the window has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // The event is only watched: it goes on to the base class, so the window still paints.
        return QObject::eventFilter(watched, event);
    }
};

im_session::StartUp runStartUp()
{
    im_session::StartUp record;
    velmora_common::Config::init({});
    QTemporaryDir storage;
    EXPECT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
    // The token has to be stored before IMController is put in the registry: nothing here calls
    // login, the controller signs the stored user in by itself.
    LoacalStorage::instance().setJSON(QStringLiteral("user_token"),
        UserTokenModel{QStringLiteral("im-owner"), QStringLiteral("im-token"), QString(), QString()}.toJson());

    QWidget window;
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.resize(200, 100);
    window.show();

    DeviceLog log;
    Registry& registry = Registry::instance();
    registry.put(std::make_unique<AppController>(
        std::make_unique<RecordingAlertDevice>(log), std::make_unique<RecordingSoundPlayer>(log)));
    IMController* im = registry.put(std::make_unique<IMController>());
    // Read before the event loop runs again, so the controller can only be in the list if it
    // registered at once.
    const auto listeners = VelmoraManager::listeners();
    record.listenerAtOnce = std::find(listeners.begin(), listeners.end(), im) != listeners.end();
    QObject context;
    im->imSdkStatusSubject.listen(&context, [&record](IMSdkStatus status) { record.statuses << status; });
    im->userInfo.listen(&context, [&](const std::optional<UserFullInfo>&) {
        // Once true it stays true, however often the profile is reported.
        if (!record.drawnBeforeSignIn)
            record.drawnBeforeSignIn = watch.painted;
    });
    EXPECT_TRUE(waitUntil([&] { return im->userInfo.value().has_value() && record.statuses.size() >= 4; }));
    record.imUserID = Velmora::iMManager().userID();
    // A wait that timed out does not end the run, so the profile may still be empty here.
    if (im->userInfo.value())
        record.profileUserID = im->userInfo.value()->userID;
    // Has to come while `log`, `window` and `context` are alive, because the controllers'
    // recorders refer to the log.
    resetShell();
    return record;
}

} // namespace

const im_session::StartUp& im_session::startUp()
{
    // A function-local static, so the run happens once and later calls get the same record.
    static const StartUp record = runStartUp();
    return record;
}

void ImSessionTest::SetUp()
{
    // Must come first: the run ends with resetShell(), which would undo the setup below.
    im_session::startUp();
    // A clean core: nothing a test before left there (profiles, messages, unread counts).
    im_fixture::control({{"command", "reset"}});
    resetShell();
    ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
    // The client has to be in place before PushController is put at the end, as that initialises
    // it and sets its handler.
    auto recordingPush = std::make_unique<RecordingPushClient>(devices);
    push = recordingPush.get();
    PushClient::replaceInstance(std::move(recordingPush));
    auto alertDevice = std::make_unique<RecordingAlertDevice>(devices);
    device = alertDevice.get();
    auto soundPlayer = std::make_unique<RecordingSoundPlayer>(devices);
    player = soundPlayer.get();
    app = Registry::instance().put(std::make_unique<AppController>(std::move(alertDevice), std::move(soundPlayer)));
    im = Registry::instance().put(std::make_unique<IMController>());
    Registry::instance().put(std::make_unique<PushController>());
}

void ImSessionTest::TearDown()
{
    resetShell();
}

// With `ex` there are two logins: the first provides the user whose profile is written, the second
// reads the profile back with the new settings.
void ImSessionTest::signIn(const QString& userID, const std::optional<QString>& ex)
{
    await(im->login(userID, QStringLiteral("t-") + userID));
    if (!ex)
        return;
    await(Velmora::iMManager().userManager.setSelfInfo({}, {}, *ex));
    await(im->login(userID, QStringLiteral("t-") + userID));
}
