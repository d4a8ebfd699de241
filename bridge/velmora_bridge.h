/* Native bridge between the IM core and the application: every callback of the core becomes
 * one JSON text posted to the IM worker's native port. Loaded by the application by path. */
#ifndef VELMORA_BRIDGE_H
#define VELMORA_BRIDGE_H

#include <stdint.h>

#define VELMORA_BRIDGE_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The core's callback: port, method, operationID, callMethodName, errCode, data; any of the
 * last four may be NULL. */
typedef void (*CoreEventCallback)(int64_t port, const char* method, const char* operationID, const char* callMethodName,
    int32_t* errCode, const char* data);

/* The core's "RegisterCallback" export: the address of the bridge's callback slot and the port. */
typedef void (*CoreRegisterCallback)(CoreEventCallback* slot, int64_t port);

typedef void (*BridgePrintCallback)(const char* text);

/* Takes over the runtime's native-API table; 0 on success, -1 when its major version is not 2. */
VELMORA_BRIDGE_EXPORT intptr_t ffi_Runtime_InitializeApiDL(void* data);

/* Hands the loaded core module the bridge's callback together with the worker's port. */
VELMORA_BRIDGE_EXPORT void ffi_Runtime_RegisterCallback(void* coreModule, int64_t port);

/* Sets (or, with NULL, clears) the function that receives the registration confirmation. */
VELMORA_BRIDGE_EXPORT void setPrintCallback(BridgePrintCallback callback);

#ifdef __cplusplus
}
#endif

#endif
