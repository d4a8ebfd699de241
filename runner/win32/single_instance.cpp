/*
 * Detects a second runner through a named mutex, then finds the first runner's window by class and
 * title and checks which executable its process runs. The mutex is neither waited on nor owned:
 * its existence is the whole signal. Windows removes it when the last handle closes, so a crashed
 * runner does not block the next start.
 */
#include "single_instance.h"

#include "executable_path.h"
#include "window_identity.h"

#include <sddl.h>

#include <memory>

namespace {

std::wstring CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The first call just reports the size needed. The SID pointer in TOKEN_USER points into this
    // buffer, so the buffer must outlive the conversion to text.
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    std::wstring result;
    wchar_t* text = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size)
        && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
        result = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return result;
}

std::wstring ProcessImagePath(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    // Room for the longest path Windows allows. The call sets length without the terminator; 0
    // after a failure gives an empty path.
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &length))
        length = 0;
    CloseHandle(process);
    path.resize(length);
    return path;
}

bool SamePath(const std::wstring& left, const std::wstring& right)
{
    // An empty left path means the lookup failed and must not match, not even another empty path.
    return !left.empty()
        && CompareStringOrdinal(
               left.c_str(), static_cast<int>(left.size()), right.c_str(), static_cast<int>(right.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace

std::wstring SingleInstanceMutexName()
{
    return L"Local\\Tavrix.Runner." + CurrentUserSid();
}

SingleInstance::SingleInstance()
{
    // If the mutex already exists this still returns a valid handle, and the last error alone
    // tells the difference, so no other API call may come in between.
    mutex_ = CreateMutexW(nullptr, FALSE, SingleInstanceMutexName().c_str());
    // No handle means the name exists but is not ours to open: someone holds it, so do not start.
    anotherIsRunning_ = !mutex_ || GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance()
{
    if (mutex_)
        CloseHandle(mutex_);
}

bool SingleInstance::BringRunningWindowForward()
{
    const std::wstring ownExecutable = ExecutablePath();
    for (HWND window = FindWindowExW(nullptr, nullptr, kWindowClassName, kWindowTitle); window;
         window = FindWindowExW(nullptr, window, kWindowClassName, kWindowTitle)) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId() || !SamePath(ProcessImagePath(processId), ownExecutable))
            continue;
        ShowWindow(window, SW_SHOWMAXIMIZED);
        SetForegroundWindow(window);
        return true;
    }
    return false;
}
