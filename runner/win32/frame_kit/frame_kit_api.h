// Programming interface of the window-frame kit. The executable exports it under
// kWindowFrameKitEntryPoint so that the application can reach the kit in the running process.
#pragma once

#include <windows.h>

extern "C" {

struct WindowFrameKitApi {
    unsigned version;
    // The runner's top-level window; null before it is created and after it is destroyed.
    HWND (*appWindow)(void);
    // The window's DPI where the system tells it per window, else the system's DPI.
    UINT (*windowDpi)(HWND window);
    bool (*hasCustomFrame)(void);
    bool (*windowCanBeShown)(void);
};

typedef const WindowFrameKitApi* (*WindowFrameKitEntry)(void);
}

inline constexpr unsigned kWindowFrameKitApiVersion = 1;
inline constexpr const char* kWindowFrameKitEntryPoint = "tavrix_window_frame_api";
