/* Native-API table that the application runtime hands to native libraries, and the
 * dynamic-linking initialiser (runtime_api_dl.c) that such a library compiles in to take the
 * table over. The runtime (native_ports, in the application) fills the table; plain C. */
#ifndef RUNTIME_API_DL_H
#define RUNTIME_API_DL_H

#include <stdbool.h>
#include <stdint.h>

#define RUNTIME_API_DL_MAJOR_VERSION 2
#define RUNTIME_API_DL_MINOR_VERSION 0

#define RUNTIME_API_DL_EXPORT __attribute__((visibility("default")))

/* One named function of the table. */
typedef struct RuntimeApiEntry {
    const char* name;
    void (*function)(void);
} RuntimeApiEntry;

/* The table: its version and the named functions, ended by an entry whose name is NULL. */
typedef struct RuntimeApi {
    int major;
    int minor;
    const RuntimeApiEntry* functions;
} RuntimeApi;

/* "Runtime_PostString": posts a copy of a NUL-terminated UTF-8 text to a native port as one
 * string message, from any thread; false when the port is closed or unknown. */
typedef bool (*Runtime_PostString_Type)(int64_t port, const char* text);

#ifdef __cplusplus
extern "C" {
#endif

RUNTIME_API_DL_EXPORT extern Runtime_PostString_Type Runtime_PostString_DL;

/* Takes over the table's functions by name; -1 (and nothing taken) when its major version is
 * not RUNTIME_API_DL_MAJOR_VERSION, else 0. */
RUNTIME_API_DL_EXPORT intptr_t Runtime_InitializeApiDL(void* data);

#ifdef __cplusplus
}
#endif

#endif
