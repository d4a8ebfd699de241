#include "loaded_bridge.h"

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {

template <typename Function> void lookUp(void* handle, const char* name, Function& function)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("the bridge has no ") + name);
    std::memcpy(&function, &symbol, sizeof function);
}

} // namespace

LoadedBridge::LoadedBridge()
    : handle_(dlopen(BRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL))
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
    void* handle = dlopen(BRIDGE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}
