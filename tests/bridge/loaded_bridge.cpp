/*
 * Opens the bridge library beside the executable, resolves its three exports into function
 * pointers and closes it on unload() or destruction. The pointers lead into the library, so they
 * must not be called after unload(). isLoaded() asks the loader about the same path.
 */
#include "loaded_bridge.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Beside the test executable, by absolute path: the sanitizers' own dlopen would not search the
// executable's run path.
std::string libraryPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / BRIDGE_LIBRARY).string();
}

template <typename Function> void lookUp(void* handle, const char* name, Function& function)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("the bridge has no ") + name);
    // Copied bytewise, since C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&function, &symbol, sizeof function);
}

} // namespace

LoadedBridge::LoadedBridge()
    : handle_(dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (handle_ == nullptr)
        throw std::runtime_error(dlerror());
    lookUp(handle_, "ffi_Runtime_InitializeApiDL", initializeApiDL);
    lookUp(handle_, "ffi_Runtime_RegisterCallback", registerCallback);
    lookUp(handle_, "setPrintCallback", setPrintCallback);
}

LoadedBridge::~LoadedBridge()
{
    unload();
}

void LoadedBridge::unload()
{
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
}

bool LoadedBridge::isLoaded()
{
    void* handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful RTLD_NOLOAD adds a reference, which would keep the library loaded.
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}
