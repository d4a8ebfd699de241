// The runner's console: the parent's when it has one, a new one under a debugger.
#pragma once

// Attaches to the parent process's console, or opens one when a debugger is attached.
void AttachConsoleForOutput();
// Opens a console for the process and points the standard streams at it.
void OpenDebugConsole();
