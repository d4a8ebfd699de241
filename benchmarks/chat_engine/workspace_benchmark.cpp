// The workspace page (route "/project_manager") as a user has it: signed in to a stand-in server
// that runs as its own process (`tavrix-devserver --demo`, its address in TAVRIX_BENCH_SERVER),
// the session list's socket router beneath, the page in a 1400×900 window.
// - `WorkspacePiece` and `WorkspaceEndOfReply`: one socket frame of the answer (the whole answer
//   so far, handed on as the router hands it) and the reply's "end", at 10 KB, 100 KB and 1 MB;
//   timed: the page takes it, the window is laid out and painted.
// - `WorkspaceSocketAnswer`: the demo's long answer ("长回答", 1 MB, or 10 KB) asked through the
//   composer and received whole over the socket, with a watchdog on the UI thread: a 1 ms timer
//   whose longest gap between ticks is the longest stall a user meets, while the answer streams
//   and when it ends. Beside it the floor: the same watchdog over a bare window for as long.
#include "common/config/server_address.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "iteration_times.h"
#include "markdown_answer.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "utils/event_bus.h"
#include "utils/web_view/embedded_web_view.h"

#include "../../tests/support/client_reset.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr auto kProject = "3106";
constexpr auto kSession = "9002";

// Runs the event loop until `done` holds or `ms` pass.
bool spinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The signed-in client with the workspace page open; made once for the program.
class Workspace {
public:
    static Workspace* get(benchmark::State& bench)
    {
        static std::unique_ptr<Workspace> shared;
        static bool tried = false;
        if (!tried) {
            tried = true;
            shared = std::make_unique<Workspace>();
            if (!shared->open())
                shared.reset();
            qAddPostRoutine([] { shared.reset(); }); // its widgets go before the application
        }
        if (!shared)
            bench.SkipWithError("the workspace did not open: TAVRIX_BENCH_SERVER must name a tavrix-devserver --demo");
        return shared.get();
    }

    bool open()
    {
        const auto address = ServerAddress::parse(qEnvironmentVariable("TAVRIX_BENCH_SERVER"));
        if (!address || !m_storage.isValid())
            return false;
        ServerAddress::set(*address);
        testing_support::resetClientState();
        if (!LoacalStorage::instance().init(m_storage.filePath(QStringLiteral("preferences.db"))))
            return false;
        Global::token = UserTokenModel{QStringLiteral("10001"), QStringLiteral("demo-im-token-52b1e8"),
            QStringLiteral("demo-token-7f3a9c"), QStringLiteral("2001")};
        LoacalStorage::instance().setJSON(QStringLiteral("user_token"), Global::token->toJson());
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; }); // the offscreen platform has no web view
        window.resize(1400, 900);
        testing_support::hostAppRoutes(window, m_host);
        Router::instance().toNamed(QStringLiteral("/session_list"), {{"project_id", kProject}, {"type", QString()}});
        if (!spinUntil([] { return WebsocketClient::instance().isOpen(); }, 10000))
            return false;
        Router::instance().toNamed(QStringLiteral("/project_manager"),
            {{"project_id", kProject}, {"session_id", kSession}, {"type", QString()}});
        page = qobject_cast<ProjectManagerPage*>(Router::instance().currentPage());
        return page && spinUntil([this] { return page->controller().isStarted(); }, 10000)
            && spinUntil([this] { return page->messageList()->cardCount() > 0; }, 10000);
    }

    ChatEngine& engine() const { return page->controller().engine(); }

    // Posted events, deleted widgets, the list kept at its end and the paint of the whole window,
    // as one pass of the event loop would.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QScrollBar* bar = page->messageList()->verticalScrollBar();
        bar->setValue(bar->maximum());
        window.repaint();
    }

    // A conversation of six messages and a question whose socket reply holds `answer`.
    void streamReply(const std::string& answer)
    {
        std::vector<Json> messages;
        for (int i = 0; i < 6; ++i)
            messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"id", std::to_string(100000 + i)},
                {"edit", false}, {"content", {{"content", "第 " + std::to_string(i) + " 条消息：能耗按栋计量。"}}},
                {"level_ids", ""}, {"path", "100000"}, {"pid", "0"}, {"ex", ""}});
        engine().setMessages(std::move(messages));
        engine().pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
        hand(frame(answerEvent(answer)));
        settle();
    }

    // The socket router's frame of `event`, as the router hands it on the bus.
    std::shared_ptr<const Json> frame(Json event) const
    {
        event["project_id"] = kProject;
        event["project_p_id"] = engine().sessionId.toStdString();
        return std::make_shared<const Json>(Json{{"data", std::move(event)}});
    }

    static void hand(std::shared_ptr<const Json> frame)
    {
        eventBus().fire(BusModel{QStringLiteral("onThreadChatOrExpert"), std::nullopt, std::move(frame)});
    }

    static Json answerEvent(const std::string& text)
    {
        return {{"event", "message"}, {"role", "assistant"}, {"id", 100007}, {"path", "100006_100007"},
            {"level_ids", ""}, {"data", {{"content", text}}}};
    }

    QWidget window;
    ProjectManagerPage* page = nullptr;

private:
    QTemporaryDir m_storage;
    QStackedWidget* m_host = new QStackedWidget;
};

// Times `step` and the pass that shows it.
template <class Step> double timed(Workspace& workspace, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    workspace.settle();
    return double(timer.nsecsElapsed()) / 1e6;
}

void WorkspacePiece(benchmark::State& bench)
{
    Workspace* workspace = Workspace::get(bench);
    if (!workspace)
        return;
    std::string answer = markdownOfLength(size_t(bench.range(0)));
    workspace->streamReply(answer);
    std::vector<double> times;
    for (auto _ : bench) {
        answer += "新的一句继续写下去，";
        auto frame = workspace->frame(Workspace::answerEvent(answer)); // as the socket read it
        const double ms = timed(*workspace, [&] { Workspace::hand(std::move(frame)); });
        bench.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    reportTimes(bench, std::move(times));
}

void WorkspaceEndOfReply(benchmark::State& bench)
{
    Workspace* workspace = Workspace::get(bench);
    if (!workspace)
        return;
    const std::string answer = markdownOfLength(size_t(bench.range(0)));
    std::vector<double> times;
    for (auto _ : bench) {
        workspace->streamReply(answer);
        auto end = workspace->frame(Json{{"event", "end"}, {"data", {{"content", answer}}}});
        const double ms = timed(*workspace, [&] { Workspace::hand(std::move(end)); });
        bench.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    reportTimes(bench, std::move(times));
}

// Records the gaps between the ticks of a 1 ms timer on the UI thread: where each ended, its wall
// time and the UI thread's CPU time in it (a gap with little CPU is the thread waiting for a core,
// not working).
class Watchdog {
public:
    struct Gap {
        double end = 0; // ms of the watch
        double wall = 0; // ms
        double cpu = 0; // ms
    };

    Watchdog()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_lastCpu = threadCpu();
        m_timer.start();
    }

    // The longest gap that ended in [from, to) ms of the watch.
    Gap longest(double from, double to) const
    {
        Gap most;
        for (const Gap& gap : m_gaps)
            if (gap.end >= from && gap.end < to && gap.wall > most.wall)
                most = gap;
        return most;
    }

    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    static double threadCpu()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    void tick()
    {
        const double at = now();
        const double cpu = threadCpu();
        m_gaps.push_back({at, at - m_last, cpu - m_lastCpu});
        m_last = at;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCpu = 0;
    std::vector<Gap> m_gaps;
};

// The composer sends "长回答<bytes>"; streaming is from the send to the end's arrival, the end
// from there to 500 ms after.
void WorkspaceSocketAnswer(benchmark::State& bench)
{
    Workspace* workspace = Workspace::get(bench);
    if (!workspace)
        return;
    ChatEngine& engine = workspace->engine();
    Watchdog::Gap streaming;
    Watchdog::Gap ending;
    for (auto _ : bench) {
        Watchdog watchdog;
        double endAt = -1;
        const auto ended = QObject::connect(&engine, &ChatEngine::replyEnded, [&] { endAt = watchdog.now(); });
        ComposerBox* composer = workspace->page->composer();
        composer->field()->setPlainText(QStringLiteral("长回答%1").arg(bench.range(0)));
        composer->findChild<QAbstractButton*>(QStringLiteral("sendButton"))->click();
        const bool done = spinUntil([&] { return endAt >= 0; }, 120000);
        QObject::disconnect(ended);
        if (!done) {
            bench.SkipWithError("the answer did not end");
            return;
        }
        spinUntil([] { return false; }, 500);
        const auto most = [](Watchdog::Gap a, Watchdog::Gap b) { return a.wall < b.wall ? b : a; };
        streaming = most(streaming, watchdog.longest(0, endAt));
        ending = most(ending, watchdog.longest(endAt, endAt + 500));
        bench.SetIterationTime(endAt / 1000);
    }
    bench.counters["stall_streaming_ms"] = streaming.wall;
    bench.counters["stall_streaming_cpu_ms"] = streaming.cpu;
    bench.counters["stall_streaming_at_ms"] = streaming.end;
    bench.counters["stall_end_ms"] = ending.wall;
    bench.counters["stall_end_cpu_ms"] = ending.cpu;
}

// The watchdog over a bare window for two seconds: the event loop's own jitter on this machine.
void BareWindowStall(benchmark::State& bench)
{
    Watchdog::Gap most;
    for (auto _ : bench) {
        QWidget window;
        window.resize(1400, 900);
        window.show();
        Watchdog watchdog;
        spinUntil([] { return false; }, 2000);
        const Watchdog::Gap gap = watchdog.longest(100, 2000);
        if (gap.wall > most.wall)
            most = gap;
        bench.SetIterationTime(2);
    }
    bench.counters["stall_ms"] = most.wall;
    bench.counters["stall_cpu_ms"] = most.cpu;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(WorkspacePiece)->Apply(sizes)->Iterations(40);
BENCHMARK(WorkspaceEndOfReply)->Apply(sizes)->Iterations(8);
BENCHMARK(WorkspaceSocketAnswer)
    ->Arg(10 << 10)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BareWindowStall)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
