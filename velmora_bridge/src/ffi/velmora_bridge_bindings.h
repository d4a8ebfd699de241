// The two exports of the native bridge library that the application calls. The UI thread and
// the IM worker each keep their own.
#pragma once

#include "ffi/native_library.h"

#include <QString>
#include <cstdint>

class VelmoraBridgeFfiBindings {
public:
    explicit VelmoraBridgeFfiBindings(const QString& libraryFolder);

    // Hands the bridge the runtime's native-API table; 0 on success.
    intptr_t initializeApiDL(void* runtimeApi);
    // Registers the bridge's callback with the loaded core, for the given native port.
    void registerCallback(void* coreModule, int64_t nativePort);

private:
    NativeLibrary library_;
};
