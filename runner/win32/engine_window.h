// The top-level window that hosts the UI engine: starts the engine's view at the window's client
// size, registers the native plug-ins, shows itself at the engine's next frame and lets the engine
// see window messages first. The entry point owns it; it owns the view controller.
#pragma once

#include "engine/engine_project.h"
#include "win32_window.h"

#include <memory>

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    bool OnCreate() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    void OnTeardown() override;

private:
    struct ControllerRelease {
        void operator()(EngineViewController* controller) const { EngineViewControllerDestroy(controller); }
    };

    EngineProject project_;
    std::unique_ptr<EngineViewController, ControllerRelease> controller_;
};
