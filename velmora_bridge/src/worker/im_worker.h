// The IM worker: one thread with its own event loop that alone loads and calls the IM core.
// It talks to the UI thread only through ports. Owned by VelmoraManager for the process.
#pragma once

#include "worker/worker_task.h"

#include <QThread>
#include <memory>

class QObject;
class WorkerSession;

class ImWorker {
public:
    // Starts the thread and returns once it runs; the worker then reports its port, starts the
    // core and reports "initSDK" (false when its start failed) to task.sendPort.
    explicit ImWorker(WorkerTaskData task);
    // Stops the thread (at the end of the process).
    ~ImWorker();
    ImWorker(const ImWorker&) = delete;
    ImWorker& operator=(const ImWorker&) = delete;

private:
    QThread thread_;
    QObject* anchor_; // lives on the worker thread
    std::unique_ptr<WorkerSession> session_; // touched on the worker thread only
};
