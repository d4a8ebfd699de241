// IM events to the UI thread, with what the client process spends on each: the CPU time of every
// thread of the process but the one that stands in for the core's network thread (it raises the
// events), and of each of the client's threads on its own (UI, IM worker, the bridge's posting
// thread "im-bridge").
// - BridgeToTheUiThread: the real bridge alone. This program stands in for the core (it exports
//   RegisterCallback); a "core" thread calls the bridge's callback with new-message texts as fast
//   as it can, and a port on the UI thread receives them. Also the bridge's share of the core
//   thread's time: the callback's copy and queueing, all that thread does here.
// - NewMessagesToTheUiThread: the whole road from the stand-in core, through the bridge, the IM
//   worker's port and its decoding, to a listener on the UI thread. The core only raises the
//   events (its storage is out of the way): a thread asks it for one "OnRecvNewMessage" after
//   the other, as the server's pushes would come.
// - PostAndParseFloor: the floor, measured alike: a thread posts each event's callback text to
//   the UI thread (the bridge's job), which parses it and its data text (the worker's); the whole
//   process, the posting thread included.
#include "ffi/velmora_bridge_bindings.h"
#include "manager/velmora_listener.h"
#include "manager/velmora_manager.h"
#include "ports/native_ports.h"

#include "utils/json.h"
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using CoreControl = const char* (*)(const char*);

// The stand-in core's test control, once the IM worker has loaded the core.
CoreControl coreControl()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libvelmora_core.so");
    void* core = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    void* control = core != nullptr ? dlsym(core, "VelmoraCoreTest_Control") : nullptr;
    if (control == nullptr)
        throw std::runtime_error("the stand-in core is not loaded");
    return reinterpret_cast<CoreControl>(control);
}

Json controlCore(const Json& command)
{
    const auto answer = Json::parse(coreControl()(command.dump().c_str()));
    if (!answer.at("ok").get<bool>())
        throw std::runtime_error(answer.dump());
    return answer.value("result", Json());
}

// Counts new messages on the UI thread and ends the event loop at the expected number.
class CountingListener : public VelmoraListener {
public:
    void onRecvNewMessage(const Message&) override
    {
        if (++seen == expected && loop != nullptr)
            loop->quit();
    }
    int seen = 0;
    int expected = 0;
    QEventLoop* loop = nullptr;
};

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Every thread's time, the exited ones' included.
double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The threads named `name`, oldest first.
QStringList namedTasks(const QByteArray& name)
{
    QList<int> found;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found << task.toInt();
    }
    std::sort(found.begin(), found.end());
    QStringList tasks;
    for (const int task : found)
        tasks << QString::number(task);
    return tasks;
}

// The threads' CPU time so far, from the scheduler's count in nanoseconds.
double taskCpuSeconds(const QStringList& tasks)
{
    double seconds = 0;
    for (const QString& task : tasks) {
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (stat.open(QIODevice::ReadOnly))
            seconds += stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// The CPU time of the UI thread (the caller), the IM worker, the bridge's posting thread and the
// whole client process, summed over the measured spans. The client is the process but what
// stands in for the outside: the stand-in core's own threads ("velmora-core") and the thread that
// raises the events (`raised`). The bridge's callback runs on a core thread: BridgeToTheUiThread
// gives its share (core_us_per_call).
class ClientCpu {
public:
    void start()
    {
        worker_ = namedTasks("im-worker").mid(0, 1);
        bridge_ = namedTasks("im-bridge");
        core_ = namedTasks("velmora-core");
        at_ = {threadCpuSeconds(), taskCpuSeconds(worker_), taskCpuSeconds(bridge_), taskCpuSeconds(core_),
            processCpuSeconds()};
    }
    void stop(double raised)
    {
        ui += threadCpuSeconds() - at_[0];
        worker += taskCpuSeconds(worker_) - at_[1];
        bridge += taskCpuSeconds(bridge_) - at_[2];
        const double core = taskCpuSeconds(core_) - at_[3];
        client += processCpuSeconds() - at_[4] - core - raised;
    }
    // Microseconds per event, as the benchmark's counters.
    void report(benchmark::State& state, double events) const
    {
        state.counters["ui_us_per_event"] = ui * 1e6 / events;
        state.counters["worker_us_per_event"] = worker * 1e6 / events;
        state.counters["bridge_us_per_event"] = bridge * 1e6 / events;
        state.counters["client_us_per_event"] = client * 1e6 / events;
    }

    double ui = 0;
    double worker = 0;
    double bridge = 0;
    double client = 0;

private:
    QStringList worker_;
    QStringList bridge_;
    QStringList core_;
    std::array<double, 5> at_{};
};

const std::string kMessageText = Json{{"clientMsgID", "0f3a9c"}, {"sendID", "bench-peer"}, {"recvID", "bench-user"},
    {"contentType", 101}, {"sessionType", 1}, {"textElem", {{"content", "项目周会改到周四下午三点，请准时参加。"}}},
    {"sendTime", 1765765000000}}.dump();

// The bridge's callback, as the core sees it, and what the bridge handed RegisterCallback.
using CoreEventCallback = void (*)(int64_t port, const char* method, const char* operationID,
    const char* callMethodName, int32_t* errCode, const char* data);
CoreEventCallback* s_slot = nullptr;
int64_t s_port = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) void RegisterCallback(CoreEventCallback* slot, int64_t port)
{
    s_slot = slot;
    s_port = port;
}

namespace {

void BridgeToTheUiThread(benchmark::State& state)
{
    static VelmoraBridgeFfiBindings bridge(QCoreApplication::applicationDirPath());
    bridge.initializeApiDL(runtimeApiTable());
    ReceivePort port;
    bridge.registerCallback(dlopen(nullptr, RTLD_NOW), port.nativePort());
    const std::string& data = kMessageText;
    const int batch = int(state.range(0));
    int seen = 0;
    QEventLoop* loop = nullptr;
    port.listen([&](const PortMessage&) {
        if (++seen == batch)
            loop->quit();
    });
    ClientCpu cpu;
    double coreCpu = 0;
    for (auto _ : state) {
        QEventLoop iteration;
        loop = &iteration;
        seen = 0;
        cpu.start();
        double raised = 0;
        std::thread core([&] {
            for (int i = 0; i < batch; ++i)
                (*s_slot)(s_port, "OnRecvNewMessage", nullptr, nullptr, nullptr, data.c_str());
            raised = threadCpuSeconds();
        });
        iteration.exec();
        core.join();
        cpu.stop(raised);
        coreCpu += raised;
    }
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    cpu.report(state, events);
    state.counters["core_us_per_call"] = coreCpu * 1e6 / events;
}

// The IM layer started once: the worker, the core and a signed-in user; the command that makes
// the core raise one new message (a real stored message's fields, sent again without storing).
const std::string& emitCommand()
{
    static const std::string command = [] {
        static QTemporaryDir dataDir;
        const QString dir = dataDir.path();
        if (!QCoro::waitFor(VelmoraManager::initSdk("http://127.0.0.1:9", dir, dir, "ws://127.0.0.1:9")))
            throw std::runtime_error("the IM layer did not start");
        QCoro::waitFor(VelmoraManager::request("Login", {{"userID", "bench-user"}, {"token", "t"}}));
        const auto message = controlCore(
            {{"command", "recvMessage"}, {"sendID", "bench-peer"}, {"text", "项目周会改到周四下午三点，请准时参加。"}});
        return Json{{"command", "emit"}, {"method", "OnRecvNewMessage"}, {"data", message.dump()}}.dump();
    }();
    return command;
}

void NewMessagesToTheUiThread(benchmark::State& state)
{
    const std::string& command = emitCommand();
    const CoreControl control = coreControl();
    const int batch = int(state.range(0));
    CountingListener listener;
    VelmoraManager::addListener(&listener);
    ClientCpu cpu;
    for (auto _ : state) {
        QEventLoop loop;
        listener.seen = 0;
        listener.expected = batch;
        listener.loop = &loop;
        cpu.start();
        double raised = 0;
        std::thread server([&] {
            for (int i = 0; i < batch; ++i)
                control(command.c_str());
            raised = threadCpuSeconds();
        });
        loop.exec();
        server.join();
        cpu.stop(raised);
    }
    VelmoraManager::removeListener(&listener);
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    cpu.report(state, events);
}

void PostAndParseFloor(benchmark::State& state)
{
    const std::string callback = Json{{"method", "OnRecvNewMessage"}, {"data", kMessageText}}.dump();
    const int batch = int(state.range(0));
    QObject receiver;
    ClientCpu cpu;
    for (auto _ : state) {
        QEventLoop loop;
        int seen = 0;
        cpu.start();
        std::thread sender([&] {
            for (int i = 0; i < batch; ++i)
                QMetaObject::invokeMethod(&receiver, [&, text = callback] {
                    const auto event = Json::parse(text);
                    benchmark::DoNotOptimize(Json::parse(event["data"].get_ref<const std::string&>()));
                    if (++seen == batch)
                        loop.quit();
                });
        });
        loop.exec();
        sender.join();
        cpu.stop(0); // the sender posts, as the bridge does: it counts
    }
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    state.counters["ui_us_per_event"] = cpu.ui * 1e6 / events;
    state.counters["client_us_per_event"] = cpu.client * 1e6 / events;
}

} // namespace

BENCHMARK(BridgeToTheUiThread)
    ->ArgName("events")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK(PostAndParseFloor)
    ->ArgName("events")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK(NewMessagesToTheUiThread)
    ->ArgName("events")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
