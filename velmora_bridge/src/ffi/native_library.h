// A native library opened by absolute path (never through the search path) and its exports,
// each looked up by exact name at its first use and kept. The library stays loaded for the
// rest of the process; each thread's owner keeps its own NativeLibrary over the same module.
#pragma once

#include <QString>
#include <string>
#include <unordered_map>

// File names of the two native libraries, beside the executable.
inline constexpr const char* kCoreLibraryFile = "libvelmora_core.so";
inline constexpr const char* kBridgeLibraryFile = "libvelmora_bridge.so";

class NativeLibrary {
public:
    // Opens `folder`/`fileName`; fails with the loader's message.
    NativeLibrary(const QString& folder, const char* fileName);
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    void* handle() const { return handle_; }
    // The export's address; fails when the library has no such export.
    void* lookup(const std::string& exportName);
    template <typename Function> Function function(const std::string& exportName)
    {
        return reinterpret_cast<Function>(lookup(exportName));
    }

private:
    std::string fileName_;
    void* handle_ = nullptr;
    std::unordered_map<std::string, void*> exports_;
};
