// The bridge library under test, loaded from beside the executable with its three exports, and
// unloaded again.
#pragma once

#include "velmora_bridge.h"

class LoadedBridge {
public:
    LoadedBridge();
    ~LoadedBridge();
    LoadedBridge(const LoadedBridge&) = delete;
    LoadedBridge& operator=(const LoadedBridge&) = delete;

    // Unloads the library (once); its posting thread must be gone when this returns.
    void unload();
    // Whether the library is still in the process.
    static bool isLoaded();

    intptr_t (*initializeApiDL)(void* data) = nullptr;
    void (*registerCallback)(void* coreModule, int64_t port) = nullptr;
    void (*setPrintCallback)(BridgePrintCallback callback) = nullptr;

private:
    void* handle_ = nullptr;
};
