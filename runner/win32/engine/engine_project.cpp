/*
 * Resolves the project folder against the executable's folder: "C:\app\run.exe" with "data" gives
 * "C:\app\data".
 */
#include "engine/engine_project.h"

#include "executable_path.h"

EngineProject::EngineProject(std::wstring folder)
{
    const std::wstring executable = ExecutablePath();
    const auto slash = executable.find_last_of(L"\\/");
    root_ = (slash == std::wstring::npos ? std::wstring(L".") : executable.substr(0, slash)) + L"\\" + folder;
}
