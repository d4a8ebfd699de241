// Starts Tavrix as a user would and, beside it, the bare Qt window (bare_window.cpp) that is its
// floor, each on a private Xvfb display with a fresh home, without a session bus and inside one
// (session_bus.h: the client's read of its stored login then goes to a secret service):
// - FirstFrame: from starting the process to its first frame on screen (the first paint of its
//   window), and the shared libraries mapped at that moment (/proc/<pid>/maps). The client's first
//   frame should already show its login page in place: the counter login_page is 1 when that
//   frame shows the title strip and the page's logo down the middle of the window (not an empty
//   window, nor a page sliding in).
// - IdleMemory: RSS and PSS (/proc/<pid>/smaps_rollup) once the program has sat idle for a while
//   after its first frame. The client runs signed in (a stored login of the devserver's demo
//   account) with the board shown; it needs the devserver's address in TAVRIX_BENCH_SERVER
//   (`tavrix-devserver --demo`), and is skipped without it.
// Each run's program is ended after it, and each run is reported with the machine's load average
// and the harness's clock (at_s, seconds) at its start. The client's and the floor's runs are interleaved in a random
// order, so that a machine that slows down or speeds up during the run weighs on both. Run it under taskset to pin the
// programs (and the display server) to the same cores.
#include "run_benchmarks.h"
#include "session_bus.h"
#include "x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long kTitleStrip = 0x242322;
// The login page's logo, down the middle of the window.
constexpr unsigned long kLoginLogo = 0x2F7DF6;
constexpr int kFirstFrameLimitMs = 30000;
// How long a program sits after its first frame before its memory is read: the client signs in,
// loads the board and settles within it.
constexpr unsigned long kIdleSettleSeconds = 10;

XDisplay* s_display = nullptr;
SessionBus* s_bus = nullptr;
QElapsedTimer s_harnessClock; // a run's start, for pairing it with the floor's next to it

// The bare window plain, as the client runs on xcb, or with the shared OpenGL context that in-process
// web views need (the client's set-up before its web views had a program of their own).
enum class Program { Client, Bare, BareOpenGL };
enum class Bus { None, Session };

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

// The one-minute load average.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

// The cores this process, and so every program it starts, may run on, as "0-3,6".
std::string allowedCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return "?";
    QStringList ranges;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &set))
            continue;
        int last = core;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set))
            ++last;
        ranges << (last > core ? QStringLiteral("%1-%2").arg(core).arg(last) : QString::number(core));
        core = last;
    }
    return ranges.join(u',').toStdString();
}

// One start of a program in a fresh home, ended when the run is.
class ProgramRun {
public:
    ProgramRun(Program program, Bus bus, bool signedIn)
    {
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (signedIn && !storeDemoLogin(m_home.path()))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), s_display->name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // What the client needs to start the web engine as root (scripts/demo sets it too).
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            bus == Bus::Session ? s_bus->address() : QStringLiteral("disabled:"));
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
            m_process.start(folder + QStringLiteral("/tavrix_bench_bare_window"),
                program == Program::BareOpenGL ? QStringList{QStringLiteral("--share-opengl-contexts")}
                                               : QStringList());
    }

    ~ProgramRun()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    struct FirstFrame {
        double seconds = 0; // from the start
        bool loginPage = false;
    };

    // The first frame on screen; nothing when none came.
    std::optional<FirstFrame> waitForFirstFrame()
    {
        while (m_clock.elapsed() < kFirstFrameLimitMs && m_process.state() != QProcess::NotRunning) {
            if (const auto frame = shownFrame())
                return frame;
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

    // A field of /proc/<pid>/smaps_rollup in MB, of the program or of all its descendants (the web
    // view program and the engine's processes).
    double rollupMb(const QByteArray& field) const { return rollupMb(m_process.processId(), field); }
    double descendantsRollupMb(const QByteArray& field) const
    {
        double sum = 0;
        for (const qint64 pid : descendants(m_process.processId()))
            sum += std::max(0.0, rollupMb(pid, field));
        return sum;
    }

private:
    static double rollupMb(qint64 pid, const QByteArray& field)
    {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return -1;
    }

    static qint64 parentOf(const QString& pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    }

    static QList<qint64> descendants(qint64 root)
    {
        QHash<qint64, qint64> parents;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number)
                parents.insert(pid, parentOf(entry));
        }
        QList<qint64> found;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            for (qint64 up = it.value(); up > 1; up = parents.value(up, -1)) {
                if (up == root) {
                    found << it.key();
                    break;
                }
            }
        }
        return found;
    }

    // The frame on screen once the program has painted its window (an unpainted window shows the
    // display's black): the middle column, read in one request.
    std::optional<FirstFrame> shownFrame() const
    {
        const auto window = s_display->findWindow(QStringLiteral("澜川知策"));
        if (!window)
            return std::nullopt;
        const double seconds = m_clock.nsecsElapsed() / 1e9;
        const std::vector<unsigned long> middle = s_display->column(*window, s_display->geometry(*window).width() / 2);
        if (std::all_of(middle.begin(), middle.end(), [](unsigned long colour) { return colour == 0; }))
            return std::nullopt;
        const bool strip = middle.size() > 20 && middle[20] == kTitleStrip;
        return FirstFrame{seconds, strip && std::find(middle.begin(), middle.end(), kLoginLogo) != middle.end()};
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_clock;
};

void BM_FirstFrame(benchmark::State& state, Program program, Bus bus)
{
    if (bus == Bus::Session && !s_bus->isOpen()) {
        state.SkipWithError("no private session bus (dbus-daemon, gnome-keyring-daemon)");
        return;
    }
    state.counters["load"] = loadAverage();
    state.counters["at_s"] = s_harnessClock.elapsed() / 1000.0;
    for (auto _ : state) {
        ProgramRun run(program, bus, false);
        const auto frame = run.waitForFirstFrame();
        if (!frame) {
            state.SkipWithError("no first frame");
            return;
        }
        state.counters["libraries"] = run.mappedLibraries();
        if (program == Program::Client)
            state.counters["login_page"] = frame->loginPage;
        state.SetIterationTime(frame->seconds);
    }
}

void BM_IdleMemory(benchmark::State& state, Program program, Bus bus)
{
    if (program == Program::Client && benchServer().isEmpty()) {
        state.SkipWithError("TAVRIX_BENCH_SERVER (a tavrix-devserver --demo address) is not set");
        return;
    }
    if (bus == Bus::Session && !s_bus->isOpen()) {
        state.SkipWithError("no private session bus (dbus-daemon, gnome-keyring-daemon)");
        return;
    }
    state.counters["load"] = loadAverage();
    state.counters["at_s"] = s_harnessClock.elapsed() / 1000.0;
    for (auto _ : state) {
        ProgramRun run(program, bus, program == Program::Client);
        if (!run.waitForFirstFrame()) {
            state.SkipWithError("no first frame");
            return;
        }
        QThread::sleep(kIdleSettleSeconds);
        state.counters["RSS_MB"] = run.rollupMb("Rss");
        state.counters["PSS_MB"] = run.rollupMb("Pss");
        state.counters["children_PSS_MB"] = run.descendantsRollupMb("Pss");
        state.SetIterationTime(1);
    }
}

// Each run starts a program of its own: timed by hand, repeated, each run reported beside the
// aggregates.
void separateRuns(benchmark::internal::Benchmark* bench, int runs)
{
    bench->UseManualTime()->Iterations(1)->Repetitions(runs);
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

BENCHMARK_CAPTURE(BM_FirstFrame, client, Program::Client, Bus::None)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_FirstFrame, bare, Program::Bare, Bus::None)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_FirstFrame, client_bus, Program::Client, Bus::Session)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_FirstFrame, bare_bus, Program::Bare, Bus::Session)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_IdleMemory, client, Program::Client, Bus::None)->Apply(threeIdles);
BENCHMARK_CAPTURE(BM_IdleMemory, bare, Program::Bare, Bus::None)->Apply(threeIdles);
BENCHMARK_CAPTURE(BM_IdleMemory, bare_opengl, Program::BareOpenGL, Bus::None)->Apply(threeIdles);
BENCHMARK_CAPTURE(BM_IdleMemory, client_bus, Program::Client, Bus::Session)->Apply(threeIdles);
BENCHMARK_CAPTURE(BM_IdleMemory, bare_bus, Program::Bare, Bus::Session)->Apply(threeIdles);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    XDisplay display;
    if (!display.isOpen())
        return 1;
    s_display = &display;
    SessionBus bus;
    s_bus = &bus;
    s_harnessClock.start();
    benchmark::AddCustomContext("cores", allowedCores());
    benchmark::AddCustomContext("load_at_start", std::to_string(loadAverage()));
    // Given first, so that one given on the command line still decides.
    std::vector<char*> arguments(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaved);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    return runBenchmarks();
}
