#include "manager/velmora_manager.h"

#include "ffi/velmora_bridge_bindings.h"
#include "manager/event_table.h"
#include "ports/one_shot.h"
#include "protocol/im_utils.h"
#include "utils/logger_util.h"
#include "worker/im_worker.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct ManagerState {
    bool started = false;
    std::unique_ptr<ReceivePort> receivePort; // the UI thread's, created at first use
    std::optional<SendPort> sendPort; // where requests go: the worker's, set once when it reports it
    std::optional<SendPort> workerPort; // the worker's own, where handled event lists go back
    std::vector<VelmoraListener*> listeners;
    std::unique_ptr<VelmoraBridgeFfiBindings> bridge;
    std::unique_ptr<ImWorker> worker;
    std::shared_ptr<OneShot<bool>> initDone;
    int callsRunning = 0; // sent by send() and not answered yet
};

ManagerState& state()
{
    static ManagerState instance;
    return instance;
}

ReceivePort& receivePort()
{
    if (!state().receivePort)
        state().receivePort = std::make_unique<ReceivePort>();
    return *state().receivePort;
}

void handleWorkerMessage(PortMessage& message)
{
    auto& s = state();
    if (const auto* port = std::any_cast<SendPort>(&message)) {
        if (s.workerPort)
            LoggerUtil::print("IM 工作线程的端口只能设置一次");
        else
            s.sendPort = s.workerPort = *port;
    } else if (const auto* events = std::any_cast<EventList>(&message)) {
        for (const PortModel& event : *events)
            listenEvent(event);
        // The worker made these records: freed there, they keep this thread out of the worker
        // allocator's lock (a free here took it from under the worker, event after event).
        if (s.workerPort)
            s.workerPort->send(std::move(message));
    } else if (const auto* model = std::any_cast<PortModel>(&message)) {
        if (model->method != "initSDK")
            listenEvent(*model);
        else if (s.initDone)
            s.initDone->set(model->data.is_boolean() && model->data.get<bool>());
    }
}

// Counts a call of send() as running while it lives.
struct RunningCall {
    RunningCall() { ++state().callsRunning; }
    ~RunningCall() { --state().callsRunning; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
};

void stopWorker()
{
    state().worker.reset();
}

// The request's data map: "operationID" first, then the operation's keys.
Json requestData(Json data, const std::optional<std::string>& operationID)
{
    Json map = {{"operationID", IMUtils::checkOperationID(operationID)}};
    if (data.is_object()) {
        for (auto& [key, value] : data.items())
            map[key] = std::move(value);
    }
    return map;
}

bool sendToWorker(const std::string& method, Json data, const ReceivePort& reply)
{
    const auto& worker = state().sendPort;
    return worker && worker->send(PortModel{method, std::move(data), reply.sendPort(), {}, {}, {}});
}

} // namespace

QCoro::Task<bool> VelmoraManager::initSdk(QString apiAddr, QString dataDir, QString logFilePath, QString wsAddr)
{
    auto& s = state();
    if (s.started)
        co_return false;
    s.started = true;

    InitSdkParams params;
    params.apiAddr = apiAddr.toStdString();
    params.wsAddr = wsAddr.toStdString();
    params.dataDir = dataDir.toStdString();
    params.logFilePath = logFilePath.toStdString();
    const QString folder = QCoreApplication::applicationDirPath();

    // The bridge must hold the runtime table before the worker registers the core's callback.
    try {
        s.bridge = std::make_unique<VelmoraBridgeFfiBindings>(folder);
        s.bridge->initializeApiDL(runtimeApiTable());
    } catch (const std::exception& error) {
        LoggerUtil::print(error.what());
    }

    auto done = std::make_shared<OneShot<bool>>();
    s.initDone = done;
    s.worker = std::make_unique<ImWorker>(WorkerTaskData{receivePort().sendPort(), params, folder});
    qAddPostRoutine(stopWorker);
    receivePort().listen(handleWorkerMessage);
    co_return co_await done->value();
}

QCoro::Task<PortResult> VelmoraManager::send(std::string method, Json data, std::optional<std::string> operationID)
{
    const RunningCall running;
    ReceivePort reply;
    auto answer = std::make_shared<OneShot<PortMessage>>();
    reply.listen([answer](const PortMessage& message) { answer->set(message); });
    if (!sendToWorker(method, requestData(std::move(data), operationID), reply))
        throw VelmoraError(kWorkerErrorCode, "IM 服务尚未启动", method);

    const PortMessage message = co_await answer->value();
    reply.close();
    if (const auto* result = std::any_cast<PortResult>(&message))
        co_return *result;
    throw MissingValueError("IM 应答格式不对");
}

int VelmoraManager::callsRunning()
{
    return state().callsRunning;
}

QCoro::Task<Json> VelmoraManager::request(std::string method, Json data, std::optional<std::string> operationID)
{
    const PortResult result = co_await send(std::move(method), std::move(data), std::move(operationID));
    co_return result.value();
}

void VelmoraManager::post(std::string method, Json data)
{
    // The reply port closes at once: the worker's answer finds it closed and is dropped.
    ReceivePort reply;
    if (!sendToWorker(method, requestData(std::move(data), std::nullopt), reply))
        LoggerUtil::print("IM 服务尚未启动，未发送 " + method);
}

std::optional<SendPort> VelmoraManager::replaceWorkerPort(std::optional<SendPort> port)
{
    return std::exchange(state().sendPort, port);
}

void VelmoraManager::addListener(VelmoraListener* listener)
{
    state().listeners.push_back(listener);
}

void VelmoraManager::removeListener(VelmoraListener* listener)
{
    auto& registry = state().listeners;
    const auto found = std::find(registry.begin(), registry.end(), listener);
    if (found != registry.end())
        registry.erase(found);
}

std::vector<VelmoraListener*> VelmoraManager::listeners()
{
    return state().listeners;
}

void VelmoraManager::onEvent(const std::function<void(VelmoraListener&)>& callback)
{
    const auto& registry = state().listeners;
    for (VelmoraListener* listener : listeners()) {
        // A listener removed during this event is skipped; the later ones still get it.
        if (std::find(registry.begin(), registry.end(), listener) != registry.end())
            callback(*listener);
    }
}
