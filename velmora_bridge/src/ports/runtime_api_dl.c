/* Dynamic-linking initialiser of the runtime's native API, compiled into native libraries. */
#include "runtime_api_dl.h"

#include <string.h>

Runtime_PostString_Type Runtime_PostString_DL = NULL;

intptr_t Runtime_InitializeApiDL(void* data)
{
    const RuntimeApi* api = (const RuntimeApi*)data;
    /* A null table is refused like a wrong major version; the minor version is not compared. */
    if (api == NULL || api->major != RUNTIME_API_DL_MAJOR_VERSION)
        return -1;
    /* Entries with other names are skipped, so the table may list functions this library does not
       know. */
    for (const RuntimeApiEntry* entry = api->functions; entry != NULL && entry->name != NULL; ++entry) {
        if (strcmp(entry->name, "Runtime_PostString") == 0)
            Runtime_PostString_DL = (Runtime_PostString_Type)entry->function;
    }
    return 0;
}
