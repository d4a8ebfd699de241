// Message ports of the application runtime: numbered by 64-bit ids, posted to from any thread
// (native threads too, through the runtime table), delivered to the owning thread's handler one
// message at a time in order of arrival. A ReceivePort belongs to the thread that created it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

using PortMessage = std::any;

struct PortState;

// The sending side of a receive port; copyable and usable from any thread.
class SendPort {
public:
    SendPort() = default;
    explicit SendPort(int64_t nativePort)
        : nativePort_(nativePort)
    {
    }
    int64_t nativePort() const { return nativePort_; }
    // Hands a copy of the message over; false when the port is closed or unknown.
    bool send(PortMessage message) const;

private:
    int64_t nativePort_ = 0;
};

class ReceivePort {
public:
    ReceivePort();
    ~ReceivePort();
    ReceivePort(const ReceivePort&) = delete;
    ReceivePort& operator=(const ReceivePort&) = delete;

    SendPort sendPort() const;
    int64_t nativePort() const;
    // Messages that arrived before the handler wait and are handled in order; the handler may
    // take the message (it is dropped after the handler). `drained`, when given, runs each time
    // the messages that had arrived have all been handled.
    void listen(std::function<void(PortMessage&)> handler, std::function<void()> drained = {});
    // Messages go on arriving, in order, but none is handled until resume(); a delivery under
    // way finishes first. Owning thread.
    void pause();
    void resume();
    // A closed port receives nothing more; waiting messages are dropped.
    void close();

private:
    std::shared_ptr<PortState> state_;
};

// The runtime's native-API table (major version 2) handed to native libraries.
void* runtimeApiTable();
