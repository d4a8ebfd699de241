// Keeps one runner per user session. A named mutex, held for the process's life, tells whether
// another runner already runs; only a window whose process runs this same executable is ever
// brought forward, so a look-alike window of another program is left alone.
#pragma once

#include <windows.h>

#include <string>

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool AnotherIsRunning() const { return anotherIsRunning_; }
    // Shows the running instance's window maximised in the foreground; false when none was found.
    static bool BringRunningWindowForward();

private:
    HANDLE mutex_ = nullptr;
    bool anotherIsRunning_ = false;
};

// Name of the guard mutex in the session's namespace, specific to the signed-in user.
std::wstring SingleInstanceMutexName();
