/*
 * Ties one top-level window to each Win32Window object. Open registers the class if needed and
 * creates the window; during that call WM_NCCREATE stores the object's pointer in the window, so
 * that WindowProcedure can pass later messages to the virtual HandleMessage. Closing works from
 * both ends: Close destroys the window, and a window that is being destroyed calls Close from
 * WM_DESTROY. A count of live objects decides when the class is unregistered.
 */
#include "win32_window.h"

#include "engine/engine_embedding.h"
#include "frame_theme.h"
#include "window_identity.h"

#include <dwmapi.h>

namespace {

constexpr int kIconResource = 101;
// DWMWA_USE_IMMERSIVE_DARK_MODE, missing from older SDK headers.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// Counts Win32Window objects, not open windows. It is a plain int, so the objects must be created
// and destroyed on one thread.
int liveWindowCount = 0;

// Registers the runner's window class on demand and forgets it when asked to unregister it.
class WindowClassRegistry {
public:
    static WindowClassRegistry& GetInstance()
    {
        static WindowClassRegistry registry;
        return registry;
    }

    const wchar_t* GetWindowClass(WNDPROC procedure)
    {
        if (!registered_) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kWindowClassName;
            RegisterClassW(&windowClass);
            registered_ = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

// Cuts towards zero: at 120 DPI the scale is 1.25, so 1400 x 900 becomes 1750 x 1125 and an origin
// of 10 becomes 12.
int Scale(unsigned logical, double scale)
{
    return static_cast<int>(logical * scale);
}

// Looks the function up at run time because older Windows versions lack it; linking to it directly
// would keep the program from loading there.
void EnableNonClientDpiScalingFor(HWND window)
{
    HMODULE user32 = LoadLibraryExW(L"User32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    if (auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

void FillWithChild(HWND window, HWND child)
{
    RECT frame;
    GetClientRect(window, &frame);
    MoveWindow(child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Lowered before Close, so that the last object's Close sees zero and unregisters the class.
    --liveWindowCount;
    Close();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size)
{
    Close();
    const wchar_t* windowClass = WindowClassRegistry::GetInstance().GetWindowClass(WindowProcedure);

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    const double scale = EngineGetDpiForMonitor(MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST)) / 96.0;
    // Passing this lets WM_NCCREATE set window_ before the call returns. The style lacks
    // WS_VISIBLE, so the window stays hidden until it is shown.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
        Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale), nullptr, nullptr,
        GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    ApplyFrameTheme(window);
    return OnCreate();
}

void Win32Window::Close()
{
    // An override must stand repeated calls: DestroyWindow sends WM_DESTROY before it returns,
    // which enters Close again, and Open calls Close even on a fresh object.
    OnTeardown();
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    if (liveWindowCount == 0)
        WindowClassRegistry::GetInstance().UnregisterWindowClass();
}

bool Win32Window::Reveal()
{
    return ShowWindow(window_, SW_SHOWNORMAL) != 0;
}

void Win32Window::SetContent(HWND content)
{
    child_ = content;
    SetParent(content, window_);
    FillWithChild(window_, content);
    SetFocus(content);
}

RECT Win32Window::ClientArea()
{
    RECT frame;
    GetClientRect(window_, &frame);
    return frame;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that the nested Close does not call DestroyWindow on a window already
        // being destroyed.
        window_ = nullptr;
        Close();
        if (quitOnClose_)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (child_)
            FillWithChild(window, child_);
        return 0;
    case WM_ACTIVATE:
        if (child_)
            SetFocus(child_);
        return 0;
    // Takes the rectangle Windows suggests for the new DPI; a changed size brings a WM_SIZE, which
    // refits the child.
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyFrameTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnCreate()
{
    return true;
}

void Win32Window::OnTeardown()
{
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no pointer yet and
    // get the default handling. Scaling of the title bar has to be enabled here, while the
    // non-client area is being created.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientDpiScalingFor(window);
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::ApplyFrameTheme(HWND window)
{
    // An unreadable setting leaves the frame's current look as it is.
    const std::optional<bool> dark = FrameThemeIsDark();
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof(enable));
}
