// C interface of the UI engine's Windows embedding, as the runner uses it. The engine DLL implements
// it; the runner owns the view controller it creates.
#pragma once

#include "engine/plugin_registrar.h"

#include <windows.h>

extern "C" {

typedef struct EngineViewController* EngineViewControllerRef;
typedef struct Engine* EngineRef;
typedef struct EngineView* EngineViewRef;

// What the engine starts from: its assets folder, its ICU data file, the application library and the
// arguments handed to the application's entry point (UTF-8).
typedef struct {
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    const wchar_t* application_library_path;
    int entrypoint_argc;
    const char* const* entrypoint_argv;
} EngineProperties;

typedef void (*EngineFrameCallback)(void* user_data);

// Starts an engine with a view of the given size. Never returns null; when start-up fails the
// controller has no engine or no view and the failure is reported on standard error.
ENGINE_EXPORT EngineViewControllerRef EngineViewControllerCreate(
    int width, int height, const EngineProperties* properties);
ENGINE_EXPORT void EngineViewControllerDestroy(EngineViewControllerRef controller);
ENGINE_EXPORT EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller);
ENGINE_EXPORT EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller);
ENGINE_EXPORT void EngineViewControllerForceRedraw(EngineViewControllerRef controller);
// Offers a top-level window message to the engine and its plug-ins; true (with *result) when one
// of them handled it.
ENGINE_EXPORT bool EngineViewControllerHandleTopLevelWindowProc(
    EngineViewControllerRef controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

ENGINE_EXPORT HWND EngineViewGetHWND(EngineViewRef view);

ENGINE_EXPORT void EngineReloadSystemFonts(EngineRef engine);
// Calls back once, on the UI thread, after the next frame is drawn.
ENGINE_EXPORT void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data);
ENGINE_EXPORT EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name);

ENGINE_EXPORT UINT EngineGetDpiForMonitor(HMONITOR monitor);
// Points the engine's own output streams at the process's current standard streams.
ENGINE_EXPORT void EngineResyncOutputStreams(void);
}
