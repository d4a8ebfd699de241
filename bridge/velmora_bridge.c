/* Turns each core callback into one JSON text, built and posted on a thread of its own. */
#include "velmora_bridge.h"

#include "runtime_api_dl.h"

#include <cjson/cJSON.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BRIDGE_LOG_TAG "[velmora_bridge] "
#define REGISTERED_TEXT "IM 回调已注册。"

static CoreEventCallback callbackSlot = NULL;
static BridgePrintCallback printCallback = NULL;

/* One callback, copied: the core's texts need not outlive the callback itself. */
typedef struct EventBlock {
    int64_t port;
    char* method;
    char* operationID;
    char* callMethodName;
    bool hasErrCode;
    int32_t errCode;
    char* data;
} EventBlock;

static void printLine(const char* text)
{
    printf("%s%s\n", BRIDGE_LOG_TAG, text);
    fflush(stdout);
}

/* Copies a text that may be NULL; false only when the copy could not be allocated. */
static bool copyText(const char* text, char** copy)
{
    *copy = NULL;
    if (text == NULL)
        return true;
    *copy = strdup(text);
    return *copy != NULL;
}

static void freeBlock(EventBlock* block)
{
    free(block->method);
    free(block->operationID);
    free(block->callMethodName);
    free(block->data);
    free(block);
}

/* The message: "method", "operationID", "callMethodName", "errCode", "data" in this order, each
 * but "method" only when the core passed it. NULL when an allocation failed. */
static char* buildMessage(const EventBlock* block)
{
    cJSON* object = cJSON_CreateObject();
    if (object == NULL)
        return NULL;
    bool built = cJSON_AddStringToObject(object, "method", block->method) != NULL;
    if (built && block->operationID != NULL)
        built = cJSON_AddStringToObject(object, "operationID", block->operationID) != NULL;
    if (built && block->callMethodName != NULL)
        built = cJSON_AddStringToObject(object, "callMethodName", block->callMethodName) != NULL;
    if (built && block->hasErrCode)
        built = cJSON_AddNumberToObject(object, "errCode", block->errCode) != NULL;
    if (built && block->data != NULL)
        built = cJSON_AddStringToObject(object, "data", block->data) != NULL;
    char* text = built ? cJSON_PrintUnformatted(object) : NULL;
    cJSON_Delete(object);
    return text;
}

static void* postEventThread(void* argument)
{
    EventBlock* block = (EventBlock*)argument;
    char* text = buildMessage(block);
    if (text != NULL) {
        Runtime_PostString_Type post = Runtime_PostString_DL;
        if (post == NULL || !post(block->port, text))
            printLine("Posting message to port failed.");
        cJSON_free(text);
    }
    freeBlock(block);
    return NULL;
}

static void coreEventCallback(int64_t port, const char* method, const char* operationID, const char* callMethodName,
    int32_t* errCode, const char* data)
{
    if (method == NULL)
        return;
    EventBlock* block = (EventBlock*)calloc(1, sizeof(EventBlock));
    if (block == NULL)
        return;
    block->port = port;
    block->hasErrCode = errCode != NULL;
    block->errCode = errCode != NULL ? *errCode : 0;
    if (!copyText(method, &block->method) || !copyText(operationID, &block->operationID)
        || !copyText(callMethodName, &block->callMethodName) || !copyText(data, &block->data)) {
        freeBlock(block);
        return;
    }

    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0;
    if (started) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        started = pthread_create(&thread, &attributes, postEventThread, block) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        printLine("Failed to create thread.");
        freeBlock(block);
    }
}

intptr_t ffi_Runtime_InitializeApiDL(void* data)
{
    return Runtime_InitializeApiDL(data);
}

void ffi_Runtime_RegisterCallback(void* coreModule, int64_t port)
{
    callbackSlot = coreEventCallback;
    void* symbol = coreModule != NULL ? dlsym(coreModule, "RegisterCallback") : NULL;
    if (symbol == NULL) {
        printLine("RegisterCallback not found in the IM core.");
        return;
    }
    CoreRegisterCallback registerCallback;
    memcpy(&registerCallback, &symbol, sizeof registerCallback);
    registerCallback(&callbackSlot, port);
    BridgePrintCallback print = printCallback;
    if (print != NULL)
        print(REGISTERED_TEXT);
}

void setPrintCallback(BridgePrintCallback callback)
{
    printCallback = callback;
}
