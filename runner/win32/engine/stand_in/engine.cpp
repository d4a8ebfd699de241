// Stand-in for the UI engine's Windows embedding. It starts when the project's files are present,
// runs the application's entry point, draws frames into a child view window (the first one at
// once, later ones on request), hands out plug-in registrars and records all of it (report.h).
#include "engine/engine_embedding.h"

#include "engine/stand_in/application.h"
#include "engine/stand_in/report.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

// Keeps the plug-in's name so that each channel it opens can be reported under it.
struct EnginePluginRegistrar {
    std::string name;
};

// The view window stores a raw pointer to this object, so the window has to be destroyed before
// the engine is.
struct Engine {
    HWND view = nullptr;
    int frames = 0;
    // True from the posting of a draw message until the frame is drawn; it keeps at most one such
    // request queued.
    bool framePending = false;
    // One-shot: the next frame takes the whole list and calls each entry with its user data.
    std::vector<std::pair<EngineFrameCallback, void*>> nextFrameCallbacks;
    // Held by pointer so that registrars already handed out keep their address when the vector
    // grows.
    std::vector<std::unique_ptr<EnginePluginRegistrar>> registrars;

    void DrawFrame();
};

struct EngineView {
    HWND window = nullptr;
};

// Owns the engine and its view. Both stay null when start-up fails, so callers must check them
// even though the controller itself exists.
struct EngineViewController {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineView> view;
    int messagesOffered = 0;
};

// Supplied by the linker: its address is the handle of the module this code is linked into, which
// need not be the executable.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr wchar_t kViewClassName[] = L"TAVRIX_ENGINE_VIEW";
constexpr UINT kDrawFrameMessage = WM_APP + 1;

std::string Narrow(const wchar_t* text)
{
    std::string result;
    for (; *text; ++text)
        result += *text < 128 ? static_cast<char>(*text) : '?';
    return result;
}

// The engine pointer is null for messages sent during the window's creation, because CreateView
// stores it only afterwards; those messages fall through to the default handling.
LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* engine = reinterpret_cast<Engine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kDrawFrameMessage && engine) {
        engine->DrawFrame();
        return 0;
    }
    // BeginPaint also validates the dirty area; without it the system would keep sending WM_PAINT.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC context = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        FillRect(context, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateView(int width, int height, Engine* engine)
{
    // Registers the class on the first call only, since a second registration under the same name
    // would fail. A failure is remembered too, and every later call then returns null.
    static const bool registered = [] {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = ViewProcedure;
        viewClass.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
        viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        viewClass.lpszClassName = kViewClassName;
        return RegisterClassW(&viewClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // The message-only parent keeps the view off the screen until the host gives it a real parent.
    HWND view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
        nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
    if (view)
        SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    return view;
}

// The name of the first project file that is missing, or null when all are there.
const char* MissingProjectFile(const EngineProperties& properties)
{
    // The assets path must be a folder; a plain file of that name counts as missing. The other two
    // paths need only exist.
    const DWORD assets = GetFileAttributesW(properties.assets_path);
    if (assets == INVALID_FILE_ATTRIBUTES || !(assets & FILE_ATTRIBUTE_DIRECTORY))
        return "assets folder";
    if (GetFileAttributesW(properties.icu_data_path) == INVALID_FILE_ATTRIBUTES)
        return "ICU data file";
    if (GetFileAttributesW(properties.application_library_path) == INVALID_FILE_ATTRIBUTES)
        return "application library";
    return nullptr;
}

} // namespace

void Engine::DrawFrame()
{
    // Cleared before the callbacks run, so a callback can ask for a further frame and have the
    // request posted.
    framePending = false;
    ++frames;
    Report("frame " + std::to_string(frames));
    InvalidateRect(view, nullptr, FALSE);
    // The list is moved out before the loop: a callback that registers another one adds it to the
    // emptied member, where it waits for the following frame and does not disturb this iteration.
    auto callbacks = std::move(nextFrameCallbacks);
    nextFrameCallbacks.clear();
    for (const auto& [callback, userData] : callbacks) {
        Report("next-frame-callback");
        callback(userData);
    }
}

extern "C" {

// Checks the project files, creates the view, runs the application's entry point and draws frame
// 1, all before returning. Each failure is reported and still returns a controller, which the
// caller owns and must destroy.
EngineViewControllerRef EngineViewControllerCreate(int width, int height, const EngineProperties* properties)
{
    auto controller = std::make_unique<EngineViewController>();
    Report("view " + std::to_string(width) + "x" + std::to_string(height));
    if (const char* missing = MissingProjectFile(*properties)) {
        std::fprintf(stderr, "engine: cannot start: the %s is missing\n", missing);
        Report(std::string("start-failed ") + missing + " " + Narrow(properties->application_library_path));
        return controller.release();
    }
    auto engine = std::make_unique<Engine>();
    HWND view = CreateView(width, height, engine.get());
    if (!view) {
        std::fprintf(stderr, "engine: cannot create the view window\n");
        Report("start-failed view");
        return controller.release();
    }
    engine->view = view;
    controller->engine = std::move(engine);
    controller->view = std::make_unique<EngineView>(EngineView{view});

    // Copies the argc strings into a vector; with a count of 0 the range is empty. The call is
    // synchronous, so the application has run before the caller holds the controller.
    RunApplicationEntryPoint(std::vector<std::string>(
        properties->entrypoint_argv, properties->entrypoint_argv + properties->entrypoint_argc));
    // The first frame is ready before anyone could ask to hear about it.
    controller->engine->DrawFrame();
    return controller.release();
}

// Accepts null. The view window goes before the engine, so no queued draw message can reach an
// engine that has been freed.
void EngineViewControllerDestroy(EngineViewControllerRef controller)
{
    if (!controller)
        return;
    Report("stop messages-offered=" + std::to_string(controller->messagesOffered));
    if (controller->view)
        DestroyWindow(controller->view->window);
    delete controller;
}

EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller)
{
    return controller->engine.get();
}

EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller)
{
    return controller->view.get();
}

// Posts the draw instead of doing it here, so the frame comes from the message loop. Three calls
// before that message is handled still give one frame; a controller without an engine ignores the
// call.
void EngineViewControllerForceRedraw(EngineViewControllerRef controller)
{
    Engine* engine = controller->engine.get();
    if (!engine || engine->framePending)
        return;
    engine->framePending = true;
    PostMessageW(engine->view, kDrawFrameMessage, 0, 0);
}

// Only counts the message, for the line written at destruction, and declines it; the result is
// left unset and the host handles the message itself.
bool EngineViewControllerHandleTopLevelWindowProc(
    EngineViewControllerRef controller, HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    ++controller->messagesOffered;
    return false;
}

HWND EngineViewGetHWND(EngineViewRef view)
{
    return view->window;
}

void EngineReloadSystemFonts(EngineRef)
{
    Report("fonts-reloaded");
}

// Does not draw by itself. Creation has already drawn frame 1, so a callback set afterwards runs
// at frame 2, once a redraw is requested.
void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* userData)
{
    Report("next-frame-callback-set");
    engine->nextFrameCallbacks.emplace_back(callback, userData);
}

// Makes a new registrar on each call, even for a repeated name. The engine owns it, so the pointer
// is valid only as long as the engine.
EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* pluginName)
{
    engine->registrars.push_back(std::make_unique<EnginePluginRegistrar>(EnginePluginRegistrar{pluginName}));
    return engine->registrars.back().get();
}

void EnginePluginRegistrarAddChannel(EnginePluginRegistrarRef registrar, const char* channel)
{
    Report("plugin " + registrar->name + " " + channel);
}

UINT EngineGetDpiForMonitor(HMONITOR monitor)
{
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Zero marks "not known yet": it stays so when the library or its function is missing or the
    // query fails, and the screen's DPI is used below.
    UINT dpi = 0;
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        // The query needs somewhere to put the vertical DPI as well; only the horizontal one is
        // used.
        UINT unused = 0;
        if (auto query = reinterpret_cast<GetDpiForMonitorFunction>(
                reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor"))))
            query(monitor, 0 /* effective DPI */, &dpi, &unused);
        FreeLibrary(shcore);
    }
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    Report("monitor-dpi " + std::to_string(dpi));
    return dpi;
}

void EngineResyncOutputStreams(void)
{
    // The stand-in writes through the process's C streams, which the caller has just reopened.
}
}
