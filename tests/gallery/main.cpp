// tavrix-gallery: starts the client against the in-process demo server with the demo account
// signed in, opens one named route with its arguments and saves the window as a PNG. Runs
// offscreen unless a display is given (docs/gallery.md).
#include "contrast_check.h"
#include "dialog_check.h"
#include "gallery_options.h"
#include "gallery_scenes.h"
#include "note_button_check.h"

#include "common/theme/dark_theme_provider.h"
#include "demo_client.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "scene_steps.h"
#include "settled.h"
#include "warning_watch.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Returns 1, the exit code of a failed run, so a caller can report and leave in one statement.
int galleryFail(const QString& text)
{
    QTextStream(stderr) << "tavrix-gallery: " << text << '\n';
    return 1;
}

// Whether the window shows what `expected` names ("<name>" or "<name>.<property>", --expect).
bool shows(const QString& expected)
{
    // "logPrice.text" splits into the name "logPrice" and the property "text"; "logPrice" alone
    // leaves the property empty, and then being shown is enough. Everything after the first dot
    // belongs to the property.
    const QString name = expected.section(u'.', 0, 0);
    const QByteArray property = expected.section(u'.', 1).toLatin1();
    const QList<QWidget*> widgets = shownWidgets(name);
    return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget* widget) {
        // One matching widget is enough. The property counts when its value reads as non-empty
        // text: an unset property fails, while a boolean passes even when false, since it reads as
        // "false".
        return property.isEmpty() || !widget->property(property.constData()).toString().isEmpty();
    });
}

// Runs what the options ask with the client started on the demo data; the client is torn down
// before it returns. The program's exit code.
int runGallery(const GalleryOptions& options, const QString& home)
{
    QString error;
    demo_client::DemoClient client(home);
    if (!client.start(options.size, &error))
        return galleryFail(error);
    QWidget& window = client.window();

    // The gallery's routes have to be known to the router before a check or the options below open
    // one of them.
    Router::instance().addRoutes(galleryRoutes());
    // The checks return here, before any single scene is opened or saved; for them the dialog
    // option only narrows the run to one scene. The count of failures is cut down to 0 or 1
    // because an exit status keeps only its low eight bits on POSIX systems, where 256 failures
    // would read as success.
    if (options.checkDialogs)
        return checkDialogScenes(window, options.dialog, options.shard) == 0 ? 0 : 1;
    if (options.checkNoteButton)
        return checkNoteButtonScenes(window, options.dialog, options.shard) == 0 ? 0 : 1;
    if (options.checkContrast)
        return checkContrastScenes(window, options.dialog, options.dark, options.shard) == 0 ? 0 : 1;
    // Switched before the scene is opened, so its widgets are built in the dark theme. The
    // contrast check above gets the option passed in instead.
    if (options.dark)
        Registry::instance().find<DarkThemeProvider>()->switchTheme(true);
    // A dialog wins over a route when both are given. For /app_main no navigation is made, and the
    // picture shows the page the client started on.
    if (!options.dialog.isEmpty()) {
        const auto scenes = dialogScenes();
        const auto scene = std::find_if(
            scenes.begin(), scenes.end(), [&](const DialogScene& listed) { return listed.key == options.dialog; });
        if (scene == scenes.end())
            return galleryFail(QStringLiteral("no dialog scene ") + options.dialog);
        if (!openDialogScene(*scene, QDeadlineTimer(std::chrono::seconds(20))))
            return galleryFail(QStringLiteral("the dialog of %1 did not open").arg(options.dialog));
    } else if (options.route != QLatin1String("/app_main")) {
        // The returned value is not needed: whether the route opened is read from the router's
        // current route, within ten seconds.
        auto opened = Router::instance().toNamed(options.route, options.arguments);
        Q_UNUSED(opened);
        if (!demo_client::waitUntil(
                [&] { return Router::instance().currentRoute() == options.route; }, std::chrono::seconds(10)))
            return galleryFail(
                QStringLiteral("route %1 did not open (now %2)").arg(options.route, Router::instance().currentRoute()));
    }
    // The expectations are waited for one after another, each with 60 seconds of its own, so three
    // of them can take up to three minutes. An earlier one is not looked at again.
    for (const QString& expected : options.expected)
        if (!demo_client::waitUntil([&] { return shows(expected); }, std::chrono::seconds(60)))
            return galleryFail(QStringLiteral("%1 shows no %2").arg(Router::instance().currentRoute(), expected));
    // The result is not checked: a scene that keeps moving is still saved when the 20 seconds are
    // over.
    demo_client::waitUntilSettled(QDeadlineTimer(std::chrono::seconds(20)));
    demo_client::pause(options.settle);
    if (options.click) {
        // childAt() finds the innermost widget at that point of the window, or none; the click
        // then needs the point in that widget's own coordinates.
        QWidget* target = window.childAt(*options.click);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, *options.click));
        demo_client::pause(std::chrono::milliseconds(500));
    }
    if (!window.grab().save(options.out, "PNG"))
        return galleryFail(QStringLiteral("cannot write ") + options.out);
    QTextStream(stdout) << "saved " << options.out << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last: the folder is removed only after everything
    // that uses it as its home has gone.
    QTemporaryDir home;
    if (!home.isValid())
        return galleryFail(QStringLiteral("no temporary folder"));
    demo_client::prepareEnvironment(home.path());
    // Qt takes this attribute into account only when it is set before the application object is
    // created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Held by pointer so that endRun() can be given the application at the end, before main()
    // returns.
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));

    QString error;
    // Read from QApplication rather than argv, after Qt has taken out the options it handles
    // itself, such as -platform. mid(1) drops the program's name.
    const auto options = GalleryOptions::parse(QApplication::arguments().mid(1), &error);
    if (!options) {
        QTextStream(stderr) << "tavrix-gallery: " << error << '\n' << GalleryOptions::usage();
        // 2 stands for options that could not be read, 1 for a run that failed.
        return 2;
    }
    // Listing needs no client, so it ends before one is started.
    if (options->list) {
        QTextStream out(stdout);
        for (const RouteEntry& route : galleryRoutes())
            out << route.name << '\n';
        for (const DialogScene& scene : dialogScenes())
            out << "--dialog " << scene.key << '\n';
        return 0;
    }

    // In place before the client starts, so that faults during its start count too.
    warning_watch::install("tavrix-gallery");
    int code = runGallery(*options, home.path());
    // A fault while the client and the application go (a web page left behind for the web
    // engine's profile) fails the run too.
    warning_watch::setStep(QStringLiteral("teardown"));
    // The findings are read only after this call, so that those of the teardown are among them.
    // They turn a run that saved its picture into a failed one.
    demo_client::endRun(std::move(application));
    if (!warning_watch::findings().isEmpty())
        code = galleryFail(QStringLiteral("faults: ") + warning_watch::findings().join(QStringLiteral("; ")));
    qInstallMessageHandler(nullptr);
    return code;
}
