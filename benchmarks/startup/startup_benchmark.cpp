// Starts Tavrix as a user would and, beside it, the bare Qt window (bare_window.cpp) that is its
// floor, each on a private Xvfb display with a fresh home:
// - FirstFrame: from starting the process to its first frame on screen (the window showing the
//   title strip's dark colour; the client mounts its login page before the window is shown, so
//   the page is in that frame), and the shared libraries mapped at that moment (/proc/<pid>/maps).
// - IdleMemory: RSS and PSS (/proc/<pid>/smaps_rollup) once the program has sat idle for a while
//   after its first frame. The client runs signed in (a stored login of the devserver's demo
//   account) with the board shown; it needs the devserver's address in TAVRIX_BENCH_SERVER
//   (`tavrix-devserver --demo`), and is skipped without it.
// Each run's program is ended after it. The client's and the floor's runs are interleaved in a
// random order, so that a machine that slows down or speeds up during the run weighs on both.
#include "x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr unsigned long kTitleStrip = 0x242322;
constexpr int kFirstFrameLimitMs = 30000;
// How long a program sits after its first frame before its memory is read: the client signs in,
// loads the board and settles within it.
constexpr unsigned long kIdleSettleSeconds = 10;

XDisplay* s_display = nullptr;

enum class Program { Client, Bare };

QString benchServer()
{
    return qEnvironmentVariable("TAVRIX_BENCH_SERVER");
}

// The devserver's demo account as the client stores it after a sign-in.
bool storeDemoLogin(const QString& home)
{
    const QString folder = home + QStringLiteral("/.local/share/Tavrix/Tavrix");
    if (!QDir().mkpath(folder))
        return false;
    sqlite3* db = nullptr;
    const QByteArray path = (folder + QStringLiteral("/preferences.db")).toUtf8();
    bool stored = sqlite3_open(path.constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
               "CREATE TABLE kv (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
               "INSERT INTO kv VALUES ('user_token', 0, '{\"user_id\":\"10001\",\"im_token\":\"demo-im-token-52b1e8\","
               "\"token\":\"demo-token-7f3a9c\",\"openid\":\"2001\"}');",
               nullptr, nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_close(db);
    return stored;
}

// One start of a program in a fresh home, ended when the run is.
class ProgramRun {
public:
    ProgramRun(Program program, bool signedIn)
    {
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (signedIn && !storeDemoLogin(m_home.path()))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), s_display->name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_home.path());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());

        const QString folder = QCoreApplication::applicationDirPath();
        const QString server = benchServer().isEmpty() ? QStringLiteral("http://127.0.0.1:9") : benchServer();
        m_clock.start();
        if (program == Program::Client)
            m_process.start(folder + QStringLiteral("/Tavrix"), {QStringLiteral("--server"), server});
        else
            m_process.start(folder + QStringLiteral("/tavrix_bench_bare_window"), QStringList());
    }

    ~ProgramRun()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    // Seconds from the start to the first frame; nothing when none came.
    std::optional<double> waitForFirstFrame()
    {
        while (m_clock.elapsed() < kFirstFrameLimitMs && m_process.state() != QProcess::NotRunning) {
            if (firstFrameShown())
                return m_clock.nsecsElapsed() / 1e9;
            QThread::msleep(2);
        }
        return std::nullopt;
    }

    // The distinct shared libraries the process has mapped.
    int mappedLibraries() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_process.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return -1;
        QSet<QByteArray> libraries;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const qsizetype path = line.indexOf('/');
            if (path >= 0 && line.indexOf(".so", path) >= 0)
                libraries.insert(line.mid(path));
        }
        return int(libraries.size());
    }

    // A field of /proc/<pid>/smaps_rollup in MB.
    double rollupMb(const QByteArray& field) const
    {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(m_process.processId()));
        if (!rollup.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return -1;
    }

private:
    bool firstFrameShown() const
    {
        const auto window = s_display->findWindow(QStringLiteral("澜川知策"));
        if (!window)
            return false;
        const QRect geometry = s_display->geometry(*window);
        const auto strip = s_display->pixel(*window, geometry.width() / 3, 20);
        return strip && *strip == kTitleStrip;
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_clock;
};

void BM_FirstFrame(benchmark::State& state, Program program)
{
    double libraries = 0;
    for (auto _ : state) {
        ProgramRun run(program, false);
        const auto seconds = run.waitForFirstFrame();
        if (!seconds) {
            state.SkipWithError("no first frame");
            return;
        }
        libraries = run.mappedLibraries();
        state.SetIterationTime(*seconds);
    }
    state.counters["libraries"] = libraries;
}

void BM_IdleMemory(benchmark::State& state, Program program)
{
    if (program == Program::Client && benchServer().isEmpty()) {
        state.SkipWithError("TAVRIX_BENCH_SERVER (a tavrix-devserver --demo address) is not set");
        return;
    }
    double rss = 0;
    double pss = 0;
    for (auto _ : state) {
        ProgramRun run(program, program == Program::Client);
        if (!run.waitForFirstFrame()) {
            state.SkipWithError("no first frame");
            return;
        }
        QThread::sleep(kIdleSettleSeconds);
        rss = run.rollupMb("Rss");
        pss = run.rollupMb("Pss");
        state.SetIterationTime(1);
    }
    state.counters["RSS_MB"] = rss;
    state.counters["PSS_MB"] = pss;
}

// Each run starts a program of its own: timed by hand, repeated, only the aggregates reported.
void separateRuns(benchmark::internal::Benchmark* bench, int runs)
{
    bench->UseManualTime()->Iterations(1)->Repetitions(runs)->ReportAggregatesOnly(true);
}

void tenStarts(benchmark::internal::Benchmark* bench)
{
    separateRuns(bench, 10);
    bench->Unit(benchmark::kMillisecond);
}

void threeIdles(benchmark::internal::Benchmark* bench)
{
    separateRuns(bench, 3);
}

BENCHMARK_CAPTURE(BM_FirstFrame, client, Program::Client)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_FirstFrame, bare, Program::Bare)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_IdleMemory, client, Program::Client)->Apply(threeIdles);
BENCHMARK_CAPTURE(BM_IdleMemory, bare, Program::Bare)->Apply(threeIdles);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    XDisplay display;
    if (!display.isOpen())
        return 1;
    s_display = &display;
    // Given first, so that one given on the command line still decides.
    std::vector<char*> arguments(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaved);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
