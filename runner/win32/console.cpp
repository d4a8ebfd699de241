/*
 * Tries the parent process's console first; only when that fails under a debugger does it allocate
 * a new one and reopen stdout and stderr on it.
 */
#include "console.h"

#include "engine/engine_embedding.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void AttachConsoleForOutput()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();
}

void OpenDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Comes after both streams are reopened, so the engine picks up the new ones.
    std::ios::sync_with_stdio();
    EngineResyncOutputStreams();
}
