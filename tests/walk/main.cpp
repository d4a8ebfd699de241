// tavrix-walk: starts the client on the demo data on a real display (xcb, under Xvfb) and walks
// every route of the route table and every gallery scene as a user would: hover, narrow and
// wide, every control that opens a dialog, sheet or menu, and away by another route and by back.
// Fails on a crash, a sanitizer report (the process stops) or a Qt warning about a deleted or
// null object (docs/testing.md).
#include "common/theme/dark_theme_provider.h"
#include "demo_client.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "walk_stops.h"
#include "walker.h"
#include "warning_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct Options {
    WalkOptions walk;
    QStringList only;
    QStringList skip;
    int shard = 0;
    int shards = 1;
    bool list = false;
    // --sight <light|dark>/<width>: each stop looked at in that theme at that width instead of walked.
    std::optional<bool> sightDark;
    int sightWidth = 0;
    // --known <file>: the sight's known faults, a key a line (sightKey); '#' starts a comment.
    QString known;
};

// The known faults of `file` for one theme and width; nullopt when the file cannot be read.
std::optional<QSet<QString>> knownFaults(const QString& file, const QString& sight)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QSet<QString> known;
    const QString prefix = sight + u' ';
    for (const QString& line : QString::fromUtf8(in.readAll()).split(u'\n'))
        if (line.startsWith(prefix))
            known.insert(line.trimmed());
    return known;
}

// The window's height at a width the sight is looked at: a desktop's at 1600, a laptop's below.
int sightHeight(int width)
{
    return width >= 1600 ? 1000 : 700;
}

const char* const kUsage
    = "usage: tavrix-walk [--bounded] [--stop <route>]... [--skip <route>]... "
      "[--shard <i>/<n>] [--sight <light|dark>/<width> [--pictures <folder>] [--known <file>]] [--list]\n";

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--bounded")) {
            options.walk.bounded = true;
            options.walk.hoverLimit = 120;
            options.walk.settle = std::chrono::milliseconds(600);
        } else if (argument == QLatin1String("--list")) {
            options.list = true;
        } else if (argument == QLatin1String("--stop") && hasValue) {
            options.only.append(arguments[++i]);
        } else if (argument == QLatin1String("--skip") && hasValue) {
            options.skip.append(arguments[++i]);
        } else if (argument == QLatin1String("--sight") && hasValue) {
            const QStringList parts = arguments[++i].split(u'/');
            options.sightDark = parts.value(0) == QLatin1String("dark");
            options.sightWidth = parts.value(1).toInt();
            if (parts.size() != 2 || (!*options.sightDark && parts[0] != QLatin1String("light"))
                || options.sightWidth < 320)
                return std::nullopt;
        } else if (argument == QLatin1String("--pictures") && hasValue) {
            options.walk.pictures = arguments[++i];
        } else if (argument == QLatin1String("--known") && hasValue) {
            options.known = arguments[++i];
        } else if (argument == QLatin1String("--shard") && hasValue) {
            const QStringList parts = arguments[++i].split(u'/');
            options.shard = parts.value(0).toInt() - 1;
            options.shards = parts.value(1).toInt();
            if (parts.size() != 2 || options.shards < 1 || options.shard < 0 || options.shard >= options.shards)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::vector<WalkStop> chosenStops(const Options& options)
{
    std::vector<WalkStop> chosen;
    int index = 0;
    for (WalkStop& stop : walkStops()) {
        const bool inShard = index++ % options.shards == options.shard;
        // The bounded walk visits the client's routes only.
        if (options.walk.bounded && stop.scene)
            continue;
        if (inShard && (options.only.isEmpty() || options.only.contains(stop.name))
            && !options.skip.contains(stop.name))
            chosen.push_back(std::move(stop));
    }
    return chosen;
}

// Walks the stops with the client started on the demo data; the client is torn down before it
// returns. False on a stop that did not open.
bool walkStops(const Options& options, const QString& home)
{
    demo_client::DemoClient client(home);
    QString error;
    const QSize size
        = options.sightDark ? QSize(options.sightWidth, sightHeight(options.sightWidth)) : QSize(1200, 800);
    if (!client.start(size, &error)) {
        std::fprintf(stderr, "tavrix-walk: %s\n", qPrintable(error));
        return false;
    }
    Router::instance().addRoutes(galleryRoutes());
    if (options.sightDark) {
        // As the settings page does: the theme switched, the main page is built anew in it.
        Registry::instance().find<DarkThemeProvider>()->switchTheme(*options.sightDark);
        Router& router = Router::instance();
        const QPointer<QWidget> before = router.currentPage();
        auto opened = router.offAllNamed(QStringLiteral("/app_main"));
        Q_UNUSED(opened);
        demo_client::waitUntil([&] { return router.currentPage() != before.data(); }, std::chrono::seconds(15));
        // The start may give the window a size of its own.
        client.window().resize(size);
        if (!demo_client::waitUntil([&] { return client.window().size() == size; }, std::chrono::seconds(5)))
            std::fprintf(stderr, "walk: the window is %dx%d, not %dx%d\n", client.window().width(),
                client.window().height(), size.width(), size.height());
    }

    WalkOptions walkOptions = options.walk;
    if (options.sightDark) {
        walkOptions.sight = QStringLiteral("%1/%2").arg(*options.sightDark ? "dark" : "light").arg(options.sightWidth);
        if (!options.known.isEmpty()) {
            std::optional<QSet<QString>> known = knownFaults(options.known, walkOptions.sight);
            if (!known) {
                std::fprintf(stderr, "tavrix-walk: cannot read %s\n", qPrintable(options.known));
                return false;
            }
            walkOptions.knownFaults = std::move(*known);
        }
    }
    QElapsedTimer clock;
    clock.start();
    Walker walker(client.window(), walkOptions);
    QStringList unopened;
    const std::vector<WalkStop> stops = chosenStops(options);
    QStringList unwalked;
    for (const WalkStop& stop : stops) {
        if (walker.signedOut())
            unwalked.append(stop.name);
        else if (!(options.sightDark ? walker.look(stop) : walker.walk(stop)))
            unopened.append(stop.name);
    }
    const WalkFigures& figures = walker.figures();
    std::fprintf(stderr,
        "walk: %d stops in %lld s, %d kinds of control pressed, %d dialogs, sheets, menus or windows opened and "
        "closed, %d stops opened again, %d stops left by another route and by back\n",
        figures.stops, static_cast<long long>(clock.elapsed() / 1000), figures.presses, figures.opened,
        figures.reopened, figures.leftByRouteAndBack);
    if (!options.walk.bounded && !options.sightDark) {
        std::fprintf(stderr, "walk: stops with no press: %lld%s%s\n",
            static_cast<long long>(figures.withoutPress.size()), figures.withoutPress.isEmpty() ? "" : ": ",
            qPrintable(figures.withoutPress.join(u' ')));
        std::fprintf(stderr, "walk: past the limit of %d kinds a stop: %d kinds%s%s\n", options.walk.pressLimit,
            figures.pastLimit, figures.stopsPastLimit.isEmpty() ? "" : " on ",
            qPrintable(figures.stopsPastLimit.join(QStringLiteral(", "))));
    }
    if (options.sightDark) {
        // A known fault no longer seen was mended: its line can go.
        QStringList gone;
        for (const QString& key : std::as_const(walkOptions.knownFaults))
            if (options.only.isEmpty() && !walker.knownFaultsSeen().contains(key))
                gone.append(key);
        gone.sort();
        std::fprintf(stderr, "walk: %lld known faults seen again, %lld no longer seen%s%s\n",
            static_cast<long long>(walker.knownFaultsSeen().size()), static_cast<long long>(gone.size()),
            gone.isEmpty() ? "" : ":\n  ", qPrintable(gone.join(QStringLiteral("\n  "))));
    }
    if (!unopened.isEmpty())
        std::fprintf(stderr, "walk: did not open: %s\n", qPrintable(unopened.join(u' ')));
    if (!unwalked.isEmpty())
        std::fprintf(
            stderr, "walk: did not open: the client signed out; not walked: %s\n", qPrintable(unwalked.join(u' ')));
    warning_watch::setStep(QStringLiteral("teardown"));
    return unopened.isEmpty() && unwalked.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    demo_client::prepareEnvironment(home.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));

    const std::optional<Options> options = parse(QApplication::arguments().mid(1));
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options->list) {
        QTextStream out(stdout);
        for (const WalkStop& stop : chosenStops(*options))
            out << stop.name << '\n';
        return 0;
    }
    // Real enter and leave events need a real display; offscreen would walk nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fputs("tavrix-walk: needs the xcb platform (run it under xvfb-run)\n", stderr);
        return 2;
    }

    warning_watch::install("walk");
    const bool opened = walkStops(*options, home.path());
    // What goes wrong at teardown counts too: the client is gone, the application (and the web
    // engine's profile with it) goes now.
    demo_client::endRun(std::move(application));
    const QStringList findings = warning_watch::findings();
    qInstallMessageHandler(nullptr);
    for (const QString& finding : findings)
        std::fprintf(stderr, "walk: finding: %s\n", qPrintable(finding));
    return findings.isEmpty() && opened ? 0 : 1;
}
