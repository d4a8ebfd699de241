// Test helper run under wine beside Tavrix.exe: finds and inspects the runner's window, sends it
// messages, starts the runner with an exact command line, plays a look-alike window and reads the
// executable's resources. Prints key=value pairs for run_runner_tests.py; exits 2 on failure.
#include "window_identity.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

// Forty seconds, counted afresh for each wait: a launch may use it once until its window shows and
// once more until the process exits.
constexpr DWORD kWaitMs = 40000;

// Ends the whole program from any depth, so callers need no error return and may rely on what they
// checked once they get past it.
[[noreturn]] void Fail(const char* what)
{
    std::printf("error=%s\n", what);
    std::exit(2);
}

// Returns an empty string when the process cannot be opened or queried, for example because it has
// just exited. Such a path matches no image name in FindRunnerWindow.
std::wstring ImagePath(DWORD processId)
{
    std::wstring path(32768, L'\0');
    // Goes in as the buffer's capacity and comes back as the number of characters written, without
    // the terminator, which is why the path is cut to it below.
    DWORD length = static_cast<DWORD>(path.size());
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process || !QueryFullProcessImageNameW(process, 0, path.data(), &length))
        length = 0;
    if (process)
        CloseHandle(process);
    path.resize(length);
    return path;
}

// Compares without regard to case. The size test comes first because the subtraction after it
// would wrap around for a text shorter than the tail.
bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size()
        && CompareStringOrdinal(text.c_str() + text.size() - tail.size(), static_cast<int>(tail.size()), tail.c_str(),
               static_cast<int>(tail.size()), TRUE)
        == CSTR_EQUAL;
}

// What a window must meet besides the runner's class and title. The conditions add up; a default
// filter accepts the first such window.
struct Filter {
    std::wstring image; // file name the window's process must run, empty for any
    DWORD processId = 0; // 0 for any
    bool visible = false;
};

// Returns the first match among the top-level windows, or null. Each search resumes after the
// window found last, so a look-alike that the filter rejects does not hide the runner's window
// behind it.
HWND FindRunnerWindow(const Filter& filter)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, kWindowClassName, kWindowTitle); window;
         window = FindWindowExW(nullptr, window, kWindowClassName, kWindowTitle)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (filter.processId && processId != filter.processId)
            continue;
        // The backslash makes the whole file name match: run.exe fits C:\a\run.exe but not
        // C:\a\prerun.exe.
        if (!filter.image.empty() && !EndsWith(ImagePath(processId), L"\\" + filter.image))
            continue;
        if (filter.visible && !IsWindowVisible(window))
            continue;
        return window;
    }
    return nullptr;
}

// Never returns null: it looks every 20 ms and ends the program at the deadline. The look comes
// before the clock, so even a timeout of 0 tries once.
HWND WaitForRunnerWindow(const Filter& filter, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (HWND window = FindRunnerWindow(filter))
            return window;
        if (GetTickCount64() > deadline)
            Fail("window-not-found");
        Sleep(20);
    }
}

void PrintState(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Only the view starts zeroed, because it is filled just when the window has a child; without
    // one the line reads view=0,0.
    RECT frame, client, view{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    if (HWND child = GetWindow(window, GW_CHILD))
        GetWindowRect(child, &view);
    MONITORINFO monitor{};
    // GetMonitorInfoW needs the size set beforehand to know which structure it is given.
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    // The window is printed as left, top, width and height, but the work area as left, top, right
    // and bottom. A frame from 10 to 810 gives a width of 800.
    std::printf("pid=%lu visible=%d maximized=%d foreground=%d window=%ld,%ld,%ld,%ld client=%ld,%ld view=%ld,%ld "
                "work=%ld,%ld,%ld,%ld\n",
        processId, IsWindowVisible(window) ? 1 : 0, IsZoomed(window) ? 1 : 0, GetForegroundWindow() == window ? 1 : 0,
        frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, client.right, client.bottom,
        view.right - view.left, view.bottom - view.top, monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right,
        monitor.rcWork.bottom);
}

// "find [image=NAME] [pid=N] [visible]": waits for the runner's window and prints its state.
Filter ParseFilter(const std::vector<std::wstring>& options)
{
    // Options may come in any order, a repeated one overrides the earlier, and an unknown one is
    // ignored. A pid that is not a number reads as 0, which means any process.
    Filter filter;
    for (const std::wstring& option : options) {
        if (option.rfind(L"image=", 0) == 0)
            filter.image = option.substr(6);
        else if (option.rfind(L"pid=", 0) == 0)
            filter.processId = std::wcstoul(option.c_str() + 4, nullptr, 10);
        else if (option == L"visible")
            filter.visible = true;
    }
    return filter;
}

// Four hex digits make one UTF-16 unit, so 00200041 gives a space and A. Digits left over at the
// end are dropped. Units are not checked, which lets a test pass a lone surrogate such as D800.
std::wstring FromHexUtf16(const std::wstring& hex)
{
    std::wstring text;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        text += static_cast<wchar_t>(std::wcstoul(hex.substr(i, 4).c_str(), nullptr, 16));
    return text;
}

// "launch EXE HEX": starts EXE with the command line "EXE" + the UTF-16 text HEX spells, waits for
// its window, closes it and prints the exit code.
int Launch(const std::wstring& executable, const std::wstring& hexTail)
{
    // The tail is added without a separator, so it must bring its own leading space. The string
    // stays writable because CreateProcessW may change the command line buffer.
    std::wstring commandLine = L"\"" + executable + L"\"" + FromHexUtf16(hexTail);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(
            executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        Fail("launch-failed");
    std::printf("started pid=%lu\n", process.dwProcessId);
    // Output to a pipe is held back until flushed; the reader gets the pid while this program
    // still waits for the window.
    std::fflush(stdout);
    Filter filter;
    filter.processId = process.dwProcessId;
    // Asking for a visible window keeps the close message from arriving before the runner has
    // shown itself.
    filter.visible = true;
    PostMessageW(WaitForRunnerWindow(filter, kWaitMs), WM_CLOSE, 0, 0);
    std::printf("shown\n");
    std::fflush(stdout);
    // The posted close only queues a message, so the end of the process has to be awaited before
    // its exit code means anything.
    if (WaitForSingleObject(process.hProcess, kWaitMs) != WAIT_OBJECT_0)
        Fail("no-exit");
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("exit=%lu\n", exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

// "impostor": a window of another program with the runner's class and title, until it is closed.
int Impostor()
{
    WNDCLASSW windowClass{};
    // Only the destruction is handled here, to end the message loop below; a close message reaches
    // it through the default handling, which destroys the window.
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(window, message, wparam, lparam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, kWindowClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
        nullptr, windowClass.hInstance, nullptr);
    if (!window)
        Fail("impostor-window");
    ShowWindow(window, SW_SHOWNORMAL);
    // Printed once the window exists and is shown, so a reader of this line can start the runner
    // against it.
    std::printf("ready pid=%lu\n", GetCurrentProcessId());
    std::fflush(stdout);
    MSG message;
    // Stops on 0, the quit message, and also on -1, an error, which a plain truth test would take
    // for a message.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

// The text must fit in 511 bytes of UTF-8, its terminator included.
std::string Utf8(const wchar_t* text)
{
    char buffer[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer) - 1, nullptr, nullptr);
    return buffer;
}

// "resources EXE": the version strings, the fixed version, the translation, icon 101 and the manifest.
int Resources(const std::wstring& executable)
{
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &unused);
    std::vector<BYTE> version(size);
    // The size is tested first, as it is 0 when the file has no version resource.
    if (!size || !GetFileVersionInfoW(executable.c_str(), 0, size, version.data()))
        Fail("no-version");
    for (const wchar_t* key :
        {L"ProductVersion", L"FileVersion", L"ProductName", L"FileDescription", L"InternalName", L"OriginalFilename"}) {
        wchar_t* value = nullptr;
        UINT length = 0;
        // The block is named by language 0409 and code page 04e4, both in hex. A string missing
        // from it prints no line and is not a failure.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + key;
        if (VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            std::printf("%s=%s\n", Utf8(key).c_str(), Utf8(value).c_str());
    }
    // Points into the version buffer, as the strings do, so nothing is freed here and the buffer
    // must outlive it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // Each 32-bit half holds two numbers: 0x00010002 prints as 1.2.
    if (VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        std::printf("fixed=%d.%d.%d.%d\n", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    WORD* translation = nullptr;
    // The language prints in hex and the code page in decimal, so 0409 with 04e4 reads 0409,1252.
    if (VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length))
        std::printf("translation=%04x,%u\n", translation[0], translation[1]);

    // Maps the executable as data: its resources can be read but none of its code runs.
    HMODULE module
        = LoadLibraryExW(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        Fail("no-module");
    // Zero width and height without a default-size flag ask for the size stored in the resource,
    // not the system's icon size.
    if (HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 0, 0, 0))) {
        ICONINFO info{};
        BITMAP bitmap{};
        GetIconInfo(icon, &info);
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        std::printf("icon=%ldx%ld@%u\n", bitmap.bmWidth, bitmap.bmHeight, bitmap.bmBitsPixel);
    }
    if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
        // The resource is not zero-terminated, so its length has to come from SizeofResource.
        const std::string content(text, SizeofResource(module, manifest));
        // Plain text searches, not XML parsing: other quotes or spacing in the manifest would
        // print 0.
        const std::pair<const char*, const char*> settings[] = {{"asInvoker", "level=\"asInvoker\""},
            {"noUiAccess", "uiAccess=\"false\""}, {"PerMonitorV2", ">PerMonitorV2<"}};
        for (const auto& [key, needle] : settings)
            std::printf("manifest-%s=%d\n", key, content.find(needle) != std::string::npos ? 1 : 0);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        Fail("usage");
    const std::wstring& command = arguments[0];
    const std::vector<std::wstring> rest(arguments.begin() + 1, arguments.end());
    if (command == L"find") {
        PrintState(WaitForRunnerWindow(ParseFilter(rest), kWaitMs));
    } else if (command == L"close" || command == L"font-change") {
        // Looks once without waiting, so the window must already be there.
        HWND window = FindRunnerWindow(ParseFilter(rest));
        if (!window)
            Fail("window-not-found");
        // Close is posted and returns at once; the font change is sent, so this program ends only
        // after the window has handled it.
        if (command == L"close")
            PostMessageW(window, WM_CLOSE, 0, 0);
        else
            SendMessageW(window, WM_FONTCHANGE, 0, 0);
    } else if (command == L"launch" && rest.size() == 2) {
        return Launch(rest[0], rest[1]);
    } else if (command == L"keep-alive") {
        // Holds wine's session open: without a program running, wine stops its services between two
        // test programs and takes seconds to start them again.
        WaitForSingleObject(GetCurrentProcess(), INFINITE);
    } else if (command == L"desktop") {
        // Starts wine's desktop before the tests, so that no two test programs race to start it.
        if (!GetDesktopWindow())
            Fail("no-desktop");
    } else if (command == L"impostor") {
        return Impostor();
    } else if (command == L"resources" && rest.size() == 1) {
        return Resources(rest[0]);
    } else if (command == L"dpi" && rest.size() == 1) {
        const DWORD dpi = std::wcstoul(rest[0].c_str(), nullptr, 10);
        // Returns 0 on success, so any other value is the failure.
        if (RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof(dpi)))
            Fail("registry");
    } else {
        // A known command with the wrong number of arguments ends here too.
        Fail("usage");
    }
    return 0;
}
