// The process-wide entry of the IM client layer on the UI thread: starts the IM worker once,
// sends the managers' requests to it and keeps the registry of IM listeners. Static only.
#pragma once

#include "protocol/port_model.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VelmoraListener;

class VelmoraManager {
public:
    // Starts the IM worker, which opens the core and calls its InitSDK; yields the core's
    // answer, or false at once when a start was already made in this process, or false when
    // the worker's start failed.
    static QCoro::Task<bool> initSdk(QString apiAddr, QString dataDir, QString logFilePath, QString wsAddr);

    // The request of every manager operation: sends `method` with `data` and a fresh
    // "operationID" (or the given one) to the worker and yields its single answer.
    static QCoro::Task<PortResult> send(
        std::string method, Json data = {}, std::optional<std::string> operationID = {});
    // The same, yielding the answer's value; a failure raises VelmoraError.
    static QCoro::Task<Json> request(std::string method, Json data = {}, std::optional<std::string> operationID = {});
    // Sends the request and returns at once; its answer is discarded unread.
    static void post(std::string method, Json data = {});
    // Requests of send() and request() not answered yet, for tests that wait until every call has
    // its answer.
    static int callsRunning();

    // Test seam: requests go to `port` (a fake worker; none: nowhere) until the returned
    // previous port is put back the same way. The event lists the worker sent still go back to it.
    static std::optional<SendPort> replaceWorkerPort(std::optional<SendPort> port);

    static void addListener(VelmoraListener* listener);
    static void removeListener(VelmoraListener* listener);
    // A copy of the registry, in order of registration.
    static std::vector<VelmoraListener*> listeners();
    // Calls `callback` for each listener registered when the event began and still registered
    // when its turn comes.
    static void onEvent(const std::function<void(VelmoraListener&)>& callback);
};
