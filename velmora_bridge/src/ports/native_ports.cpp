/*
 * Carries messages from any thread to a handler on the thread that built the port. A send finds
 * the port's state by id and queues the message; scheduleLocked then posts at most one deliver
 * call to the owning thread's event loop, and deliver works through the queue before running
 * drained. Each port's mutex guards its queue and flags, the registry's mutex guards the id map,
 * and the two are never held together. The handler and drained run with neither held, so they may
 * call back into the port.
 */
#include "ports/native_ports.h"

#include "ports/runtime_api_dl.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

struct PortState {
    int64_t id = 0;
    std::mutex mutex; // guards everything below
    std::deque<PortMessage> queue;
    std::function<void(PortMessage&)> handler;
    std::function<void()> drained;
    QObject* context = nullptr; // lives on the owning thread; deliveries are queued to it
    bool closed = false;
    bool paused = false;
    // True from the posting of a deliver call until it starts, so a burst costs one call: three
    // sends before it runs leave three queued messages and one posted call.
    bool scheduled = false;
    // True while deliver's loop runs, the handler included; the loop rechecks the queue itself, so
    // a message sent meanwhile needs no further call.
    bool delivering = false;
};

namespace {

struct Registry {
    std::mutex mutex;
    // Weak, so the map does not keep a port's state alive; a sender takes its own reference for
    // the length of the send.
    std::unordered_map<int64_t, std::weak_ptr<PortState>> ports;
    std::atomic<int64_t> nextId{1};
};

Registry& registry()
{
    // Never destroyed: native threads may still post while the process exits.
    static Registry* instance = new Registry;
    return *instance;
}

void deliver(const std::shared_ptr<PortState>& state);

// Caller holds state->mutex.
void scheduleLocked(const std::shared_ptr<PortState>& state)
{
    if (state->scheduled || state->delivering || state->closed || state->paused || !state->handler
        || state->queue.empty())
        return;
    state->scheduled = true;
    // Queued even when the sender is on the owning thread: a direct call would run deliver here
    // and lock the mutex the caller already holds.
    QMetaObject::invokeMethod(
        state->context, [state] { deliver(state); }, Qt::QueuedConnection);
}

void deliver(const std::shared_ptr<PortState>& state)
{
    {
        std::lock_guard lock(state->mutex);
        state->scheduled = false;
        // A pause may come after the call was posted; the messages then stay queued and resume
        // schedules again. Once the loop below has begun, it no longer looks at paused.
        if (state->delivering || state->paused)
            return;
        state->delivering = true;
    }
    for (;;) {
        PortMessage message;
        std::function<void(PortMessage&)> handler;
        {
            std::unique_lock lock(state->mutex);
            if (state->closed || !state->handler || state->queue.empty()) {
                // Cleared under the same lock that saw the queue empty, so a message sent just
                // afterwards schedules a new call instead of being stranded.
                state->delivering = false;
                const std::function<void()> drained = state->closed ? nullptr : state->drained;
                lock.unlock();
                if (drained)
                    drained();
                return;
            }
            message = std::move(state->queue.front());
            state->queue.pop_front();
            handler = state->handler; // the handler may close the port or replace itself
        }
        handler(message);
    }
}

bool postString(int64_t port, const char* text)
{
    return text != nullptr && SendPort(port).send(std::string(text));
}

} // namespace

bool SendPort::send(PortMessage message) const
{
    std::shared_ptr<PortState> state;
    {
        std::lock_guard lock(registry().mutex);
        const auto found = registry().ports.find(nativePort_);
        if (found != registry().ports.end())
            state = found->second.lock();
    }
    if (!state)
        return false;
    std::lock_guard lock(state->mutex);
    // The port may have closed between the lookup and this lock.
    if (state->closed)
        return false;
    state->queue.push_back(std::move(message));
    scheduleLocked(state);
    return true;
}

ReceivePort::ReceivePort()
    : state_(std::make_shared<PortState>())
{
    // Ids start at 1, so a default SendPort, whose id is 0, matches no port.
    state_->id = registry().nextId++;
    state_->context = new QObject;
    std::lock_guard lock(registry().mutex);
    registry().ports[state_->id] = state_;
}

ReceivePort::~ReceivePort()
{
    close();
    QObject* context;
    {
        std::lock_guard lock(state_->mutex);
        context = std::exchange(state_->context, nullptr);
    }
    if (context != nullptr)
        context->deleteLater(); // drops deliveries still queued to it; safe inside one of them
}

SendPort ReceivePort::sendPort() const
{
    return SendPort(state_->id);
}

int64_t ReceivePort::nativePort() const
{
    return state_->id;
}

void ReceivePort::listen(std::function<void(PortMessage&)> handler, std::function<void()> drained)
{
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
    state_->drained = std::move(drained);
    scheduleLocked(state_);
}

void ReceivePort::pause()
{
    std::lock_guard lock(state_->mutex);
    state_->paused = true;
}

void ReceivePort::resume()
{
    std::lock_guard lock(state_->mutex);
    state_->paused = false;
    scheduleLocked(state_);
}

void ReceivePort::close()
{
    {
        std::lock_guard lock(registry().mutex);
        registry().ports.erase(state_->id);
    }
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->queue.clear();
    state_->handler = nullptr;
    state_->drained = nullptr;
}

void* runtimeApiTable()
{
    static const RuntimeApiEntry entries[] = {
        {"Runtime_PostString", reinterpret_cast<void (*)()>(&postString)},
        {nullptr, nullptr},
    };
    static RuntimeApi table = {RUNTIME_API_DL_MAJOR_VERSION, RUNTIME_API_DL_MINOR_VERSION, entries};
    return &table;
}
