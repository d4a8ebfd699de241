// The engine window with a fake engine: start-up at the client size, reveal at the next frame,
// start-up failure, messages offered to the engine first and the release of the engine.
#include "check.h"
#include "engine_window.h"
#include "fake_engine.h"
#include "window_identity.h"

#include <memory>

namespace {

// Opens a window on a fresh fake, so counts start at zero. The reset deletes the previous fake:
// take a reference from TheFakeEngine, or set its flags, only after constructing this. Check
// opened before using the window.
struct OpenEngineWindow {
    std::unique_ptr<EngineWindow> window;
    bool opened = false;

    explicit OpenEngineWindow(std::vector<std::string> arguments = {})
    {
        ResetFakeEngine();
        EngineProject project(L"data");
        project.SetEntrypointArguments(std::move(arguments));
        window = std::make_unique<EngineWindow>(project);
        opened = window->Open(L"test", {10, 10}, {800, 600});
    }
    HWND Handle() const { return window->GetHandle(); }
};

// Takes the quit message off the thread's queue, so it cannot be mistaken for one from a later
// window. Leaves the exit code untouched when there is none.
bool QuitPosted(int* exitCode)
{
    MSG message;
    if (!PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *exitCode = static_cast<int>(message.wParam);
    return true;
}

} // namespace

TEST_CASE(EngineWindowStartsTheViewAtClientSizeAndShowsAtTheNextFrame)
{
    OpenEngineWindow subject({"--flag", "中文"});
    FakeEngine& engine = TheFakeEngine();
    REQUIRE(subject.opened);
    RECT client;
    GetClientRect(subject.Handle(), &client);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height.
    CHECK_EQ(engine.viewSize.cx, client.right);
    CHECK_EQ(engine.viewSize.cy, client.bottom);
    CHECK(engine.entrypointArguments == std::vector<std::string>({"--flag", "中文"}));
    CHECK_EQ(engine.pluginRegistrations, 1);

    CHECK(GetParent(engine.view) == subject.Handle());
    RECT view;
    GetClientRect(engine.view, &view);
    CHECK_EQ(view.right, client.right);
    CHECK_EQ(view.bottom, client.bottom);

    // The fake has already drawn; only the redraw the window asked for shows it.
    CHECK(!IsWindowVisible(subject.Handle()));
    engine.DrawFrame();
    CHECK(IsWindowVisible(subject.Handle()));
    CHECK(!IsZoomed(subject.Handle()));
}

// The fake still hands out a controller here, but one whose engine and view are null, and opening
// must fail before plugins are registered.
TEST_CASE(EngineThatCannotStartFailsOpeningWithoutPlugins)
{
    ResetFakeEngine();
    TheFakeEngine().failStart = true;
    EngineWindow window(EngineProject(L"data"));
    CHECK(!window.Open(L"test", {10, 10}, {800, 600}));
    CHECK_EQ(TheFakeEngine().pluginRegistrations, 0);
}

TEST_CASE(FontChangeReloadsFontsUnlessTheEngineHandledIt)
{
    for (const bool engineHandles : {false, true}) {
        OpenEngineWindow subject;
        REQUIRE(subject.opened);
        // Set after opening, so start-up runs with no message claimed by the engine.
        if (engineHandles)
            TheFakeEngine().handledMessages = {WM_FONTCHANGE};
        SendMessageW(subject.Handle(), WM_FONTCHANGE, 0, 0);
        CHECK_EQ(TheFakeEngine().fontReloads, engineHandles ? 0 : 1);
    }
}

// The engine is offered the destroy message first and claims it, so the window's own handling,
// which would post the quit and release the controller, does not run. The release then falls to
// the destructor.
TEST_CASE(DestroyHandledByTheEngineNeverReachesTheWindow)
{
    OpenEngineWindow subject;
    REQUIRE(subject.opened);
    subject.window->QuitWhenClosed(true);
    TheFakeEngine().handledMessages = {WM_DESTROY};
    DestroyWindow(subject.Handle());
    int exitCode = -1;
    CHECK(!QuitPosted(&exitCode));
    CHECK_EQ(TheFakeEngine().controllersReleased, 0);
    subject.window.reset();
    CHECK_EQ(TheFakeEngine().controllersReleased, 1);
}

// Either way the controller goes with the window, exactly once: the count is still 1 after the
// object is deleted as well.
TEST_CASE(DestroyingTheWindowReleasesTheEngineAndQuitsWhenAsked)
{
    for (const bool quitWhenClosed : {true, false}) {
        OpenEngineWindow subject;
        REQUIRE(subject.opened);
        subject.window->QuitWhenClosed(quitWhenClosed);
        DestroyWindow(subject.Handle());
        CHECK_EQ(TheFakeEngine().controllersReleased, 1);
        CHECK(subject.Handle() == nullptr);
        int exitCode = -1;
        CHECK_EQ(QuitPosted(&exitCode), quitWhenClosed);
        if (quitWhenClosed)
            CHECK_EQ(exitCode, 0);

        // The window class outlives the window and is unregistered only with the object, which the
        // same lookup failing after the reset shows.
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        CHECK(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &windowClass));
        subject.window.reset();
        CHECK_EQ(TheFakeEngine().controllersReleased, 1);
        CHECK(!GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &windowClass));
    }
}
