// tavrix-gallery: starts the client against the in-process demo server with the demo account
// signed in, opens one named route with its arguments and saves the window as a PNG. Runs
// offscreen unless a display is given (docs/gallery.md).
#include "dialog_check.h"
#include "gallery_options.h"
#include "gallery_scenes.h"

#include "common/config/server_address.h"
#include "common/config/web_site.h"
#include "core/controller/im_controller.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "model/user_token_model.h"
#include "startup/app_startup.h"
#include "utils/storage/loacal_storage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// The environment a fresh start of the demo has, inside a private home folder.
void prepareGalleryEnvironment(const QString& home)
{
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.toUtf8());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VELMORA_CORE_DEMO_SEED"))
        qputenv("VELMORA_CORE_DEMO_SEED", TAVRIX_SOURCE_ROOT "/platform/velmora_core/demo_seed.json");
    const QByteArray lang = qgetenv("LC_ALL").isEmpty() ? qgetenv("LANG") : qgetenv("LC_ALL");
    if (lang.isEmpty() || lang == "C" || lang.startsWith("C.") || lang == "POSIX") {
        qputenv("LANG", "zh_CN.UTF-8");
        qunsetenv("LC_ALL");
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Runs the event loop until `done` holds or the time is up.
bool galleryWaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void galleryPause(std::chrono::milliseconds time)
{
    QDeadlineTimer deadline(time);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool imSignedIn()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<IMController>() && registry.find<IMController>()->userInfo.value().has_value();
}

int galleryFail(const QString& text)
{
    QTextStream(stderr) << "tavrix-gallery: " << text << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return galleryFail(QStringLiteral("no temporary folder"));
    prepareGalleryEnvironment(home.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));

    QString error;
    const auto options = GalleryOptions::parse(QApplication::arguments().mid(1), &error);
    if (!options) {
        QTextStream(stderr) << "tavrix-gallery: " << error << '\n' << GalleryOptions::usage();
        return 2;
    }
    if (options->list) {
        QTextStream out(stdout);
        for (const RouteEntry& route : galleryRoutes())
            out << route.name << '\n';
        for (const DialogScene& scene : dialogScenes())
            out << "--dialog " << scene.key << '\n';
        return 0;
    }

    devserver::DevServer server;
    if (!server.listen())
        return galleryFail(QStringLiteral("the demo server cannot listen"));
    devserver::demo::install(server);
    const QString base = server.baseUrl().toString();
    // The demo seed's media messages fetch their files from this server.
    qputenv("VELMORA_CORE_DEMO_SERVER", base.toUtf8());
    const QStringList addressArguments{QStringLiteral("--server"), base, QStringLiteral("--web-site"), base};
    ServerAddress::set(*ServerAddress::fromArguments(addressArguments, &error));
    WebSite::set(*WebSite::fromArguments(addressArguments, &error));

    // The demo account is signed in, as after a sign-in on an earlier start.
    const QString storagePath = QDir(home.path()).filePath(QStringLiteral("preferences.db"));
    if (!LoacalStorage::instance().init(storagePath))
        return galleryFail(QStringLiteral("the local store cannot open"));
    LoacalStorage::instance().setJSON(QStringLiteral("user_token"),
        UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
            QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)}
            .toJson());

    QWidget window;
    window.resize(options->size);
    {
        AppStartup::Steps steps;
        steps.initGlobal = [storagePath] { Global::init(storagePath); };
        // The picture keeps the asked size: the window is never maximised.
        steps.maximiseDelay = std::chrono::hours(24);
        auto* startup = new AppStartup(&window, std::move(steps));
        startup->setParent(&window);
        startup->run();
    }
    window.show();
    if (!galleryWaitUntil(
            [] { return Router::instance().currentRoute() == QLatin1String("/app_main"); }, std::chrono::seconds(20)))
        return galleryFail(QStringLiteral("the main window did not open"));
    if (!galleryWaitUntil(imSignedIn, std::chrono::seconds(20)))
        QTextStream(stderr) << "tavrix-gallery: IM sign-in did not finish; going on\n";

    Router::instance().addRoutes(galleryRoutes());
    if (options->checkDialogs) {
        const int failed = checkDialogScenes(window, options->dialog);
        Router::resetInstance();
        Registry::resetInstance();
        Overlay::resetInstance();
        return failed == 0 ? 0 : 1;
    }
    if (!options->dialog.isEmpty()) {
        const auto scenes = dialogScenes();
        const auto scene = std::find_if(
            scenes.begin(), scenes.end(), [&](const DialogScene& listed) { return listed.key == options->dialog; });
        if (scene == scenes.end())
            return galleryFail(QStringLiteral("no dialog scene ") + options->dialog);
        if (!openDialogScene(*scene, std::chrono::seconds(20)))
            return galleryFail(QStringLiteral("the dialog of %1 did not open").arg(options->dialog));
    } else if (options->route != QLatin1String("/app_main")) {
        auto opened = Router::instance().toNamed(options->route, options->arguments);
        Q_UNUSED(opened);
        if (!galleryWaitUntil(
                [&] { return Router::instance().currentRoute() == options->route; }, std::chrono::seconds(10)))
            return galleryFail(QStringLiteral("route %1 did not open (now %2)")
                                   .arg(options->route, Router::instance().currentRoute()));
    }
    galleryPause(options->settle);
    if (options->click) {
        QWidget* target = window.childAt(*options->click);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, *options->click));
        galleryPause(std::chrono::milliseconds(500));
    }
    if (!window.grab().save(options->out, "PNG"))
        return galleryFail(QStringLiteral("cannot write ") + options->out);
    QTextStream(stdout) << "saved " << options->out << '\n';

    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
    return 0;
}
