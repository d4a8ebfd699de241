/*
 * Records the entry-point arguments, then looks for the window-frame kit in the running executable
 * and records what it answers.
 */
#include "engine/stand_in/application.h"

#include "engine/stand_in/report.h"
#include "frame_kit/frame_kit_api.h"

void RunApplicationEntryPoint(const std::vector<std::string>& arguments)
{
    Report("arguments " + std::to_string(arguments.size()));
    for (const std::string& argument : arguments)
        Report("argument " + Hex(argument));

    // The export is looked up by name at run time, so a process without it yields null here
    // instead of failing to load.
    const auto entry = reinterpret_cast<WindowFrameKitEntry>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kWindowFrameKitEntryPoint)));
    const WindowFrameKitApi* kit = entry ? entry() : nullptr;
    if (!kit || kit->version != kWindowFrameKitApiVersion) {
        Report("frame-kit missing");
        return;
    }
    // Zeroed so that a failed class lookup, as for a null window, reports an empty name.
    char windowClass[64] = {};
    GetClassNameA(kit->appWindow(), windowClass, sizeof(windowClass));
    Report(std::string("frame-kit window-class=") + windowClass + " custom-frame=" + (kit->hasCustomFrame() ? "1" : "0")
        + " can-be-shown=" + (kit->windowCanBeShown() ? "1" : "0")
        + " dpi=" + std::to_string(kit->windowDpi(kit->appWindow())));
}
