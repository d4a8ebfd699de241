/* Turns each core callback into one JSON text posted to the IM worker's port, in the order the
 * core raised them: the core's thread only queues a copy of the callback; one posting thread,
 * started on the first callback and joined when the library is unloaded, builds and posts the
 * texts first in, first out. */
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
    struct EventBlock* next; /* the next one in the queue */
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

/* The posting queue and its thread, all guarded by `mutex`. Unloading stops the thread but
 * leaves the mutex intact: a core thread that calls back while the process exits finds the
 * bridge stopping and its event is dropped. */
static struct {
    pthread_mutex_t mutex;
    pthread_cond_t wake;
    EventBlock* head;
    EventBlock* tail;
    bool running; /* `thread` exists */
    bool stopping; /* the library is being unloaded: nothing more is queued or posted */
    pthread_t thread;
} queue = {.mutex = PTHREAD_MUTEX_INITIALIZER, .wake = PTHREAD_COND_INITIALIZER};

static void postEvent(const EventBlock* block)
{
    char* text = buildMessage(block);
    if (text == NULL)
        return;
    Runtime_PostString_Type post = Runtime_PostString_DL;
    if (post == NULL || !post(block->port, text))
        printLine("Posting message to port failed.");
    cJSON_free(text);
}

/* The oldest queued event, waiting for one; NULL once the bridge stops. */
static EventBlock* takeEvent(void)
{
    pthread_mutex_lock(&queue.mutex);
    while (queue.head == NULL && !queue.stopping)
        pthread_cond_wait(&queue.wake, &queue.mutex);
    EventBlock* block = queue.stopping ? NULL : queue.head;
    if (block != NULL) {
        queue.head = block->next;
        if (queue.head == NULL)
            queue.tail = NULL;
    }
    pthread_mutex_unlock(&queue.mutex);
    return block;
}

static void* postingThread(void* unused)
{
    (void)unused;
    for (EventBlock* block = takeEvent(); block != NULL; block = takeEvent()) {
        postEvent(block);
        freeBlock(block);
    }
    return NULL;
}

/* Queues the block behind the earlier ones and starts the posting thread if it is not running
 * yet; when it cannot be started, the events wait for the next callback to try again. False
 * (nothing queued) once the bridge stops. */
static bool enqueue(EventBlock* block)
{
    pthread_mutex_lock(&queue.mutex);
    const bool queued = !queue.stopping;
    if (queued) {
        if (queue.tail != NULL)
            queue.tail->next = block;
        else
            queue.head = block;
        queue.tail = block;
        if (!queue.running) {
            queue.running = pthread_create(&queue.thread, NULL, postingThread, NULL) == 0;
            if (!queue.running)
                printLine("Failed to create thread.");
        }
        pthread_cond_signal(&queue.wake);
    }
    pthread_mutex_unlock(&queue.mutex);
    return queued;
}

/* Runs when the library is unloaded, at the latest when the process exits: the posting thread
 * finishes the event in hand and is joined; the events still queued are freed unposted. */
__attribute__((destructor)) static void stopPosting(void)
{
    pthread_mutex_lock(&queue.mutex);
    queue.stopping = true;
    EventBlock* left = queue.head;
    queue.head = queue.tail = NULL;
    const bool running = queue.running;
    const pthread_t thread = queue.thread;
    pthread_cond_signal(&queue.wake);
    pthread_mutex_unlock(&queue.mutex);
    if (running)
        pthread_join(thread, NULL);
    while (left != NULL) {
        EventBlock* next = left->next;
        freeBlock(left);
        left = next;
    }
}

/* On the core's thread: copies the callback and queues it, never waiting for a post. An event is
 * dropped only without a method, when its copy cannot be allocated, or once the bridge stops. */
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
        || !copyText(callMethodName, &block->callMethodName) || !copyText(data, &block->data) || !enqueue(block))
        freeBlock(block);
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
