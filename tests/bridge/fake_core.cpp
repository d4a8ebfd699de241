/*
 * Keeps the last slot and port registered in two atomics and calls through the slot on the firing
 * thread, so several threads can fire at once.
 */
#include "fake_core.h"

#include <atomic>

namespace {
std::atomic<CoreEventCallback*> registeredSlot{nullptr};
std::atomic<int64_t> registeredPort{0};
} // namespace

void RegisterCallback(CoreEventCallback* slot, int64_t port)
{
    registeredSlot = slot;
    registeredPort = port;
}

void fakeCoreFire(
    const char* method, const char* operationID, const char* callMethodName, int32_t* errCode, const char* data)
{
    // Read once, so a null registered meanwhile cannot slip in after the check.
    CoreEventCallback* slot = registeredSlot;
    if (slot == nullptr)
        return;
    (*slot)(registeredPort, method, operationID, callMethodName, errCode, data);
}

int64_t fakeCoreRegisteredPort()
{
    return registeredPort;
}
