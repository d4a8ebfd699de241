/*
 * Connects the window's life to the engine's. Creation starts the engine at the client size,
 * registers the plug-ins, mounts the view and waits for a frame before revealing the window.
 * Messages go to the engine first and to the base window if it declines them; teardown releases
 * the controller before the base class cleans up.
 */
#include "engine_window.h"

#include "native_plugins.h"

#include <vector>

EngineWindow::EngineWindow(const EngineProject& project)
    : project_(project)
{
}

EngineWindow::~EngineWindow()
{
    controller_.reset();
}

bool EngineWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
        return false;

    const RECT frame = ClientArea();
    const std::wstring assets = project_.AssetsPath();
    const std::wstring icuData = project_.IcuDataPath();
    const std::wstring application = project_.ApplicationLibraryPath();
    std::vector<const char*> arguments;
    for (const std::string& argument : project_.EntrypointArguments())
        arguments.push_back(argument.c_str());
    // Holds borrowed pointers only: the path strings and the project's arguments must stay alive
    // until the create call returns.
    const EngineProperties properties{
        assets.c_str(), icuData.c_str(), application.c_str(), static_cast<int>(arguments.size()), arguments.data()};
    controller_.reset(EngineViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, &properties));

    EngineRef engine = controller_ ? EngineViewControllerGetEngine(controller_.get()) : nullptr;
    EngineViewRef view = controller_ ? EngineViewControllerGetView(controller_.get()) : nullptr;
    // A failed start still yields a controller, so its engine and view are what tell success.
    if (!engine || !view)
        return false;
    RegisterNativePlugins(engine);
    SetContent(EngineViewGetHWND(view));
    EngineSetNextFrameCallback(
        engine, [](void* self) { static_cast<EngineWindow*>(self)->Reveal(); }, this);
    // A frame drawn before the callback was set would never reveal the window: ask for another one.
    EngineViewControllerForceRedraw(controller_.get());
    return true;
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Null before the engine has started and after teardown; messages then go straight to the base
    // window.
    if (controller_) {
        LRESULT result = 0;
        if (EngineViewControllerHandleTopLevelWindowProc(controller_.get(), window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && controller_) {
        if (EngineRef engine = EngineViewControllerGetEngine(controller_.get()))
            EngineReloadSystemFonts(engine);
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::OnTeardown()
{
    // Once released, the pointer is null, so the destructor's reset does nothing more.
    controller_.reset();
    Win32Window::OnTeardown();
}
