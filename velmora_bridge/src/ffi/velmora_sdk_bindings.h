// The IM core's function table: each export looked up by its exact name at its first call and
// called with its native signature. Created and used by the IM worker alone.
#pragma once

#include "ffi/native_library.h"

#include <QString>
#include <string>

class VelmoraSdkFfiBindings {
public:
    explicit VelmoraSdkFfiBindings(const QString& libraryFolder);

    // The loaded module, which the bridge hands the core's "RegisterCallback".
    void* moduleHandle() const { return library_.handle(); }
    bool InitSDK(const std::string& operationID, const std::string& config);
    // A core function of the given signature, e.g. function<void (*)(const char*)>("Logout").
    template <typename Function> Function function(const std::string& exportName)
    {
        return library_.function<Function>(exportName);
    }

private:
    NativeLibrary library_;
};
