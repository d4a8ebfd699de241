/*
 * Takes hold of the runner's top-level window without the runner passing it in. A hook set during
 * static initialisation watches window creation on its thread and replaces the procedure of the
 * first window with the expected class name. The replacement centres the window once created and
 * forgets it when destroyed. The exported function table reads the same shared state.
 */
#include "frame_kit/frame_kit.h"

#include "frame_kit/frame_kit_api.h"
#include "window_identity.h"

#include <cwchar>

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

struct FrameKit {
    // Set up without a custom frame, letting the window be shown as soon as the runner shows it.
    bool customFrame = false;
    bool windowCanBeShown = true;
    GetDpiForWindowFunction getDpiForWindow = nullptr;
    HWND appWindow = nullptr;
    // The procedure the window had before the replacement; every message is still passed on to it.
    WNDPROC appWindowProcedure = nullptr;
};

FrameKit kit;

void CentreOnCursorMonitor(HWND window)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT& work = monitor.rcWork;
    // Half the spare width is added to the work area's left edge: a 1280-wide window on a
    // 1920-wide area starting at 1920 gets 1920 + 320 = 2240.
    const LONG x = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
    const LONG y = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK AppWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC original = kit.appWindowProcedure;
    // Forgotten at the window's last message, so the hook can take up a later window of the class.
    if (message == WM_NCDESTROY)
        kit.appWindow = nullptr;
    const LRESULT result = CallWindowProcW(original, window, message, wparam, lparam);
    // Waits for the original handler, so a size it sets is counted; a nonzero result is left
    // alone, since -1 cancels the creation.
    if (message == WM_CREATE && result == 0)
        CentreOnCursorMonitor(window);
    return result;
}

LRESULT CALLBACK WindowCreationHook(int code, WPARAM wparam, LPARAM lparam)
{
    // Called before the window gets its first creation messages, so the replacement procedure sees
    // WM_CREATE. Other windows are ignored while one is held.
    if (code == HCBT_CREATEWND && !kit.appWindow) {
        const auto window = reinterpret_cast<HWND>(wparam);
        wchar_t className[64] = {};
        if (GetClassNameW(window, className, 64) && std::wcscmp(className, kWindowClassName) == 0) {
            kit.appWindow = window;
            kit.appWindowProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AppWindowProcedure)));
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

UINT WindowDpi(HWND window)
{
    // Without the per-window function, the screen's DPI answers for every window.
    if (kit.getDpiForWindow)
        return kit.getDpiForWindow(window);
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return dpi;
}

const WindowFrameKitApi api{
    kWindowFrameKitApiVersion,
    [] { return kit.appWindow; },
    WindowDpi,
    [] { return kit.customFrame; },
    [] { return kit.windowCanBeShown; },
};

// Runs during static initialisation, before the entry point.
const bool setUp = [] {
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
        kit.getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    // Covers only the current thread, so the window must be created on the thread that runs this
    // initialiser.
    SetWindowsHookExW(WH_CBT, WindowCreationHook, nullptr, GetCurrentThreadId());
    return true;
}();

} // namespace

// C linkage keeps the exported name undecorated, so it can be looked up by name.
extern "C" __declspec(dllexport) const WindowFrameKitApi* tavrix_window_frame_api()
{
    return &api;
}

void RegisterWindowFramePlugin(EnginePluginRegistrarRef registrar)
{
    EnginePluginRegistrarAddChannel(registrar, "tavrix/window_frame");
}
