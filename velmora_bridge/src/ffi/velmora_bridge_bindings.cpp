/*
 * Opens the bridge library on construction and forwards two calls to exports cast to the
 * signatures written here, which nothing checks against the library.
 */
#include "ffi/velmora_bridge_bindings.h"

VelmoraBridgeFfiBindings::VelmoraBridgeFfiBindings(const QString& libraryFolder)
    : library_(libraryFolder, kBridgeLibraryFile)
{
}

intptr_t VelmoraBridgeFfiBindings::initializeApiDL(void* runtimeApi)
{
    return library_.function<intptr_t (*)(void*)>("ffi_Runtime_InitializeApiDL")(runtimeApi);
}

void VelmoraBridgeFfiBindings::registerCallback(void* coreModule, int64_t nativePort)
{
    library_.function<void (*)(void*, int64_t)>("ffi_Runtime_RegisterCallback")(coreModule, nativePort);
}
