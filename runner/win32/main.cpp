// The Tavrix executable on Windows: keeps one instance per user session, starts the UI engine with
// the application library in the main window and runs the message loop until that window closes.
#include "command_line.h"
#include "console.h"
#include "engine/engine_project.h"
#include "engine_window.h"
#include "single_instance.h"
#include "window_identity.h"

#include <objbase.h>
#include <windows.h>

namespace {

int RunMainWindow(const EngineProject& project)
{
    EngineWindow window(project);
    if (!window.Open(kWindowTitle, {10, 10}, {1400, 900}))
        return 1;
    window.QuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    AttachConsoleForOutput();

    const SingleInstance instance;
    if (instance.AnotherIsRunning()) {
        SingleInstance::BringRunningWindowForward();
        return 1;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EngineProject project(L"data");
    project.SetEntrypointArguments(CommandLineAsUtf8());
    return RunMainWindow(project);
}
