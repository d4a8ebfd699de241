/*
 * Implements the engine's C interface and the plugin registration for the window tests. Calls
 * record counts, sizes and arguments in one shared fake or answer from it, so a test sets its
 * flags before acting and reads its counts afterwards. The view is a real window, which lets tests
 * check its parent and size. Frame callbacks wait until a redraw was requested and the test draws
 * a frame.
 */
#include "fake_engine.h"

#include "native_plugins.h"

struct Engine { };
struct EngineView { };
struct EngineViewController {
    Engine engine;
    EngineView view;
    bool started = false;
};

namespace {

FakeEngine* fake = new FakeEngine;

} // namespace

FakeEngine& TheFakeEngine()
{
    return *fake;
}

void ResetFakeEngine()
{
    delete fake;
    fake = new FakeEngine;
}

void FakeEngine::DrawFrame()
{
    if (!framePending)
        return;
    framePending = false;
    // The list is moved out first, so a callback that registers another one adds it for the next
    // frame and does not disturb this loop.
    auto callbacks = std::move(nextFrameCallbacks);
    nextFrameCallbacks.clear();
    for (const auto& [callback, userData] : callbacks)
        callback(userData);
}

void RegisterNativePlugins(EngineRef)
{
    ++fake->pluginRegistrations;
}

extern "C" {

EngineViewControllerRef EngineViewControllerCreate(int width, int height, const EngineProperties* properties)
{
    ++fake->controllersCreated;
    fake->viewSize = {width, height};
    fake->entrypointArguments.assign(
        properties->entrypoint_argv, properties->entrypoint_argv + properties->entrypoint_argc);
    auto* controller = new EngineViewController;
    // A failed start still returns a controller to be destroyed, but without a view window; the
    // getters below then give null.
    if (fake->failStart)
        return controller;
    controller->started = true;
    // Starts under the message-only parent, so it stays off screen until the window under test
    // adopts it.
    fake->view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    return controller;
}

void EngineViewControllerDestroy(EngineViewControllerRef controller)
{
    ++fake->controllersReleased;
    if (controller->started)
        DestroyWindow(fake->view);
    delete controller;
}

EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller)
{
    return controller->started ? &controller->engine : nullptr;
}

EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller)
{
    return controller->started ? &controller->view : nullptr;
}

void EngineViewControllerForceRedraw(EngineViewControllerRef)
{
    fake->framePending = true;
}

bool EngineViewControllerHandleTopLevelWindowProc(
    EngineViewControllerRef, HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    if (!fake->handledMessages.count(message))
        return false;
    *result = 0;
    return true;
}

HWND EngineViewGetHWND(EngineViewRef)
{
    return fake->view;
}

void EngineReloadSystemFonts(EngineRef)
{
    ++fake->fontReloads;
}

void EngineSetNextFrameCallback(EngineRef, EngineFrameCallback callback, void* userData)
{
    fake->nextFrameCallbacks.emplace_back(callback, userData);
}

UINT EngineGetDpiForMonitor(HMONITOR)
{
    return fake->monitorDpi;
}

void EngineResyncOutputStreams(void)
{
}
}
