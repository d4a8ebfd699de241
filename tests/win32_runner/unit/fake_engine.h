// A scriptable engine embedding for the runner's window tests, linked in place of the engine DLL:
// the test sets the monitor DPI, a failing start and the messages the engine handles, draws frames
// when it wants, and reads what the runner asked of the engine.
#pragma once

#include "engine/engine_embedding.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

struct FakeEngine {
    // Set by the test.
    UINT monitorDpi = 96;
    bool failStart = false;
    std::set<UINT> handledMessages;

    // Seen by the test.
    int controllersCreated = 0;
    int controllersReleased = 0;
    SIZE viewSize{};
    std::vector<std::string> entrypointArguments;
    HWND view = nullptr;
    int pluginRegistrations = 0;
    int fontReloads = 0;
    bool framePending = false;
    std::vector<std::pair<EngineFrameCallback, void*>> nextFrameCallbacks;

    // Draws the pending frame, if any, and runs the next-frame callbacks.
    void DrawFrame();
};

// The one fake, fresh for each case.
FakeEngine& TheFakeEngine();
void ResetFakeEngine();
