#include "worker/im_worker.h"

#include "ffi/velmora_bridge_bindings.h"
#include "ffi/velmora_sdk_bindings.h"
#include "protocol/im_utils.h"
#include "utils/logger_util.h"
#include "worker/listen_to_class.h"
#include "worker/method_table.h"

#include <QObject>
#include <QTimer>

namespace {

// In a burst of events, the longest an event (or a request) waits for the worker: the UI thread
// then hears of the burst at most once per kHold, and the worker wakes about as seldom. A lone
// event is never held. A quarter of a frame.
constexpr std::chrono::milliseconds kHold{4};

} // namespace

// Everything the worker owns; lives and dies on the worker thread.
class WorkerSession {
public:
    explicit WorkerSession(WorkerTaskData task)
        : task_(std::move(task))
        , events_(task_.sendPort, kHold)
    {
        holdTimer_.setSingleShot(true);
        holdTimer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&holdTimer_, &QTimer::timeout, [this] {
            events_.flush();
            port_.resume();
        });
    }

    void start()
    {
        try {
            task_.sendPort.send(port_.sendPort());
            const std::string config = task_.data.configurationText();
            core_ = std::make_unique<VelmoraSdkFfiBindings>(task_.libraryFolder);
            const bool started = core_->InitSDK(IMUtils::checkOperationID(), config);
            bridge_ = std::make_unique<VelmoraBridgeFfiBindings>(task_.libraryFolder);
            bridge_->registerCallback(core_->moduleHandle(), port_.nativePort());
            task_.sendPort.send(PortModel{"initSDK", started, {}, {}, {}, {}});
            port_.listen([this](const PortMessage& message) { handle(message); }, [this] { release(); });
        } catch (const std::exception& error) {
            LoggerUtil::print(error.what());
            // Requests fail at once instead of waiting in a port nobody serves.
            port_.close();
            task_.sendPort.send(PortModel{"initSDK", false, {}, {}, {}, {}});
        }
    }

private:
    // An event list is one the UI thread has handled, given back to be freed here.
    void handle(const PortMessage& message)
    {
        if (const auto* text = std::any_cast<std::string>(&message))
            handleCallback(*text);
        else if (const auto* request = std::any_cast<PortModel>(&message))
            handleRequest(*request);
    }

    void handleCallback(const std::string& text)
    {
        try {
            listenToClass(PortModel::fromText(text), events_, waiting_);
        } catch (const std::exception& error) {
            LoggerUtil::print(std::string("IM 回调无法处理: ") + error.what());
        }
    }

    // Everything that had arrived is handled: the events go now, or the port waits with them.
    void release()
    {
        const auto wait = events_.release();
        if (wait == wait.zero())
            return;
        port_.pause();
        holdTimer_.start(wait);
    }

    void handleRequest(const PortModel& request)
    {
        events_.flush(); // what the UI thread heard before it asked
        try {
            methodIm(request, *core_, waiting_);
        } catch (const std::exception& error) {
            if (request.sendPort)
                request.sendPort->send(PortResult::failure(error.what(), kWorkerErrorCode, request.method));
        }
    }

    WorkerTaskData task_;
    ReceivePort port_;
    std::unique_ptr<VelmoraSdkFfiBindings> core_;
    std::unique_ptr<VelmoraBridgeFfiBindings> bridge_;
    SendPortMap waiting_;
    EventBatch events_;
    QTimer holdTimer_; // ends a pause of the port
};

ImWorker::ImWorker(WorkerTaskData task)
    : anchor_(new QObject)
{
    thread_.setObjectName(QStringLiteral("im-worker"));
    anchor_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(anchor_, [this, task = std::move(task)]() mutable {
        session_ = std::make_unique<WorkerSession>(std::move(task));
        session_->start();
    });
}

ImWorker::~ImWorker()
{
    QMetaObject::invokeMethod(anchor_, [this] {
        session_.reset();
        QThread::currentThread()->quit();
    });
    thread_.wait();
    delete anchor_;
}
