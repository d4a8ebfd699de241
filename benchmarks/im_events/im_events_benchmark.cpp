// IM events per second to the UI thread, two ways, each with the UI thread's own CPU time per
// event:
// - BridgeToTheUiThread: the real bridge alone. This program stands in for the core (it exports
//   RegisterCallback); a "core" thread calls the bridge's callback with new-message texts as fast
//   as it can, and a port on the UI thread receives them. Also the core thread's time per call.
// - NewMessagesToTheUiThread: the whole road from the stand-in core, through the bridge, the IM
//   worker's port and its decoding, to a listener on the UI thread. The core only raises the
//   events (its storage is out of the way): a thread asks it for one "OnRecvNewMessage" after
//   the other, as the server's pushes would come.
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

double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The IM worker's thread: the first one named "im-worker" (the core's threads, started from it,
// inherit the name later).
QString workerTask()
{
    int first = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "im-worker"
            && (first == 0 || task.toInt() < first))
            first = task.toInt();
    }
    return QString::number(first);
}

// A thread's CPU time so far, from the scheduler's count in nanoseconds.
double taskCpuSeconds(const QString& task)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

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
    double uiCpu = 0;
    double coreSeconds = 0;
    for (auto _ : state) {
        QEventLoop iteration;
        loop = &iteration;
        seen = 0;
        const double cpuBefore = threadCpuSeconds();
        std::thread core([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < batch; ++i)
                (*s_slot)(s_port, "OnRecvNewMessage", nullptr, nullptr, nullptr, data.c_str());
            coreSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        iteration.exec();
        uiCpu += threadCpuSeconds() - cpuBefore;
        core.join();
    }
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    state.counters["ui_us_per_event"] = uiCpu * 1e6 / events;
    state.counters["core_us_per_call"] = coreSeconds * 1e6 / events;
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
    const QString worker = workerTask();
    double uiCpu = 0;
    double workerCpu = 0;
    for (auto _ : state) {
        QEventLoop loop;
        listener.seen = 0;
        listener.expected = batch;
        listener.loop = &loop;
        const double cpuBefore = threadCpuSeconds();
        const double workerBefore = taskCpuSeconds(worker);
        std::thread server([&] {
            for (int i = 0; i < batch; ++i)
                control(command.c_str());
        });
        loop.exec();
        uiCpu += threadCpuSeconds() - cpuBefore;
        workerCpu += taskCpuSeconds(worker) - workerBefore;
        server.join();
    }
    VelmoraManager::removeListener(&listener);
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    state.counters["ui_us_per_event"] = uiCpu * 1e6 / events;
    state.counters["client_us_per_event"] = (uiCpu + workerCpu) * 1e6 / events;
}

void PostAndParseFloor(benchmark::State& state)
{
    const std::string callback = Json{{"method", "OnRecvNewMessage"}, {"data", kMessageText}}.dump();
    const int batch = int(state.range(0));
    QObject receiver;
    double clientCpu = 0;
    for (auto _ : state) {
        QEventLoop loop;
        int seen = 0;
        const double processBefore = processCpuSeconds();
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
        clientCpu += processCpuSeconds() - processBefore;
    }
    const double events = double(state.iterations()) * batch;
    state.SetItemsProcessed(int64_t(events));
    state.counters["client_us_per_event"] = clientCpu * 1e6 / events;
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
