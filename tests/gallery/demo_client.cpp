/*
 * Runs the client and its demo server in one process and drives the Qt event loop while a caller
 * waits. The environment has to be prepared before the QApplication exists; start() then listens,
 * stores the demo account's sign-in, runs the startup and waits for the main page. A file-wide
 * pointer to the started client lets other code ask for its unanswered requests. The client is
 * destroyed first, and endRun() then takes the application down.
 */
#include "demo_client.h"

#include "common/config/server_address.h"
#include "common/config/web_site.h"
#include "core/controller/im_controller.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "model/user_token_model.h"
#include "settled.h"
#include "startup/app_startup.h"
#include "utils/http/request.h"
#include "utils/storage/loacal_storage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkReply>
#include <QTextStream>
#include <QTimer>

namespace demo_client {

void prepareEnvironment(const QString& home)
{
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.toUtf8());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VELMORA_CORE_DEMO_SEED"))
        qputenv("VELMORA_CORE_DEMO_SEED", TAVRIX_SOURCE_ROOT "/platform/velmora_core/demo_seed.json");
    // LC_ALL outranks LANG, so it decides when both are set. With LC_ALL=C and LANG=de_DE.UTF-8,
    // `lang` is "C": LANG becomes zh_CN.UTF-8, and LC_ALL has to go or it would still override it.
    const QByteArray lang = qgetenv("LC_ALL").isEmpty() ? qgetenv("LANG") : qgetenv("LC_ALL");
    if (lang.isEmpty() || lang == "C" || lang.startsWith("C.") || lang == "POSIX") {
        qputenv("LANG", "zh_CN.UTF-8");
        qunsetenv("LC_ALL");
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {

// Runs the event loop, sleeping while nothing happens, until `over` holds; looked at least every 20 ms.
void runEventsUntil(const std::function<bool()>& over)
{
    // WaitForMoreEvents blocks until an event arrives; without this timer a deadline that runs out
    // in silence would go unnoticed.
    QTimer tick;
    tick.start(20);
    while (!over())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    bool met = false;
    // The condition is tested before the deadline, so it is looked at once even with a limit of 0,
    // and it wins when both hold.
    runEventsUntil([&] { return (met = done()) || deadline.hasExpired(); });
    return met;
}

void pause(std::chrono::milliseconds time)
{
    QDeadlineTimer deadline(time);
    runEventsUntil([&] { return deadline.hasExpired(); });
}

namespace {

const DemoClient* started = nullptr;

} // namespace

int requestsOnTheirWay()
{
    return started ? started->requestsOnTheirWay() : 0;
}

void endRun(std::unique_ptr<QApplication> application)
{
    // Deferred deletions normally run in the event loop; here they are sent by hand while the
    // application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application.reset();
}

namespace {

bool imSignedIn()
{
    // isRegistered() comes first because start() polls this while the controller may not be
    // registered yet.
    Registry& registry = Registry::instance();
    return registry.isRegistered<IMController>() && registry.find<IMController>()->userInfo.value().has_value();
}

} // namespace

DemoClient::DemoClient(QString home)
    : m_home(std::move(home))
{
}

DemoClient::~DemoClient()
{
    // Cleared first, so the free requestsOnTheirWay() answers 0 during the teardown instead of
    // reaching into this object.
    started = nullptr;
    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
}

bool DemoClient::start(QSize size, QString* error)
{
    watchOneShotTimers();
    if (!m_server.listen()) {
        *error = QStringLiteral("the demo server cannot listen");
        return false;
    }
    devserver::demo::install(m_server);
    const QString base = serverUrl();
    // The demo seed's media messages fetch their files from this server.
    qputenv("VELMORA_CORE_DEMO_SERVER", base.toUtf8());
    const QStringList addressArguments{QStringLiteral("--server"), base, QStringLiteral("--web-site"), base};
    ServerAddress::set(*ServerAddress::fromArguments(addressArguments, error));
    WebSite::set(*WebSite::fromArguments(addressArguments, error));

    // The demo account is signed in, as after a sign-in on an earlier start.
    const QString storagePath = QDir(m_home).filePath(QStringLiteral("preferences.db"));
    if (!LoacalStorage::instance().init(storagePath)) {
        *error = QStringLiteral("the local store cannot open");
        return false;
    }
    // Has to come before startup->run(), so that the startup finds the account already stored.
    LoacalStorage::instance().setJSON(QStringLiteral("user_token"),
        UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
            QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)}
            .toJson());

    m_window.resize(size);
    AppStartup::Steps steps;
    steps.initGlobal = [storagePath] { Global::init(storagePath); };
    // The window keeps the asked size: it is never maximised.
    steps.maximiseDelay = std::chrono::hours(24);
    auto* startup = new AppStartup(&m_window, std::move(steps));
    startup->setParent(&m_window);
    startup->run();
    m_window.show();
    started = this;
    if (!waitUntil(
            [] { return Router::instance().currentRoute() == QLatin1String("/app_main"); }, std::chrono::seconds(20))) {
        *error = QStringLiteral("the main window did not open");
        return false;
    }
    // A sign-in that takes longer than 20 seconds is no failure: start() still returns true, but
    // the relay is then not installed.
    if (!waitUntil(imSignedIn, std::chrono::seconds(20)))
        QTextStream(stderr) << "IM sign-in did not finish; going on\n";
    else if (!m_imRequests.install())
        QTextStream(stderr) << "the IM worker has no port; its requests are not waited for\n";
    return true;
}

int DemoClient::requestsOnTheirWay() const
{
    // A streamed answer counts as running while its channel is open, so the channels are taken
    // off. With 3 requests running, 1 open channel and 2 IM requests this gives 4; running replies
    // found anywhere below the application and the window are added next.
    int running = Request::instance().requestsRunning() - m_server.openChannels() + m_imRequests.onTheirWay();
    for (const QObject* owner : {static_cast<const QObject*>(qApp), static_cast<const QObject*>(&m_window)})
        for (const QNetworkReply* reply : owner->findChildren<QNetworkReply*>())
            running += reply->isRunning() ? 1 : 0;
    return running;
}

} // namespace demo_client
