// Starts Tavrix as a user would (no stored login, so it opens on the login page) and measures
// the time from starting the process to the first frame on screen: the moment the window shows
// the title strip's dark colour (the login page is mounted before the window is shown, so it is
// drawn in that same frame). One run per iteration, each with a fresh home folder; the program
// is ended after each run.
#include "x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr unsigned long kTitleStrip = 0x242322;

XDisplay* s_display = nullptr;

// The window titled "澜川知策" once its first frame is on screen.
bool firstFrameShown(const XDisplay& display)
{
    const auto window = display.findWindow(QStringLiteral("澜川知策"));
    if (!window)
        return false;
    const QRect geometry = display.geometry(*window);
    const auto strip = display.pixel(*window, geometry.width() / 3, 20);
    return strip && *strip == kTitleStrip;
}

void BM_StartToLoginPage(benchmark::State& state)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Tavrix");
    for (auto _ : state) {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), s_display->name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setWorkingDirectory(home.path());
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);

        QElapsedTimer clock;
        clock.start();
        client.start(program, {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
        bool shown = false;
        while (!shown && clock.elapsed() < 30000 && client.state() != QProcess::NotRunning) {
            shown = firstFrameShown(*s_display);
            if (!shown)
                QThread::msleep(2);
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        client.terminate();
        client.waitForFinished(5000);
        if (!shown) {
            state.SkipWithError("the login page was never drawn");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_StartToLoginPage)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    XDisplay display;
    if (!display.isOpen())
        return 1;
    s_display = &display;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
