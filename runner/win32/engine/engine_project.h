// The engine project: the folder (relative to the executable's folder) that holds the engine's
// assets, its ICU data and the application library, and the application's entry-point arguments.
// Owned by the entry point; the engine window keeps a copy.
#pragma once

#include "engine/engine_embedding.h"

#include <string>
#include <vector>

class EngineProject {
public:
    explicit EngineProject(std::wstring folder);

    void SetEntrypointArguments(std::vector<std::string> arguments) { entrypointArguments_ = std::move(arguments); }
    const std::vector<std::string>& EntrypointArguments() const { return entrypointArguments_; }

    std::wstring AssetsPath() const { return root_ + L"\\assets"; }
    std::wstring IcuDataPath() const { return root_ + L"\\icudtl.dat"; }
    std::wstring ApplicationLibraryPath() const { return root_ + L"\\app.so"; }

private:
    std::wstring root_;
    std::vector<std::string> entrypointArguments_;
};
