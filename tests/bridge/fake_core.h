// A fake IM core for the bridge tests: keeps what RegisterCallback was given and fires it (a
// null slot: nothing is fired).
#pragma once

#include "velmora_bridge.h"

extern "C" {
__attribute__((visibility("default"))) void RegisterCallback(CoreEventCallback* slot, int64_t port);
__attribute__((visibility("default"))) void fakeCoreFire(
    const char* method, const char* operationID, const char* callMethodName, int32_t* errCode, const char* data);
__attribute__((visibility("default"))) int64_t fakeCoreRegisteredPort();
}
