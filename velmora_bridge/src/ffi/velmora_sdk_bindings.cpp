/*
 * Opens the core library and forwards InitSDK, lending it C strings that stay valid only during
 * the call.
 */
#include "ffi/velmora_sdk_bindings.h"

VelmoraSdkFfiBindings::VelmoraSdkFfiBindings(const QString& libraryFolder)
    : library_(libraryFolder, kCoreLibraryFile)
{
}

bool VelmoraSdkFfiBindings::InitSDK(const std::string& operationID, const std::string& config)
{
    return function<bool (*)(const char*, const char*)>("InitSDK")(operationID.c_str(), config.c_str());
}
