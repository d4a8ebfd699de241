/* Turns each core callback into one JSON text posted to the IM worker's port, in the order the
 * core raised them: the core's thread only queues a copy of the callback; one posting thread,
 * started on the first callback and joined when the library is unloaded, builds and posts the
 * texts first in, first out. In a burst the posting thread lets the events gather for a short
 * hold and takes them together: it wakes about once per hold instead of once per event. */
#define _GNU_SOURCE /* pthread_setname_np */
#include "velmora_bridge.h"

#include "runtime_api_dl.h"

#include <cjson/cJSON.h>
#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BRIDGE_LOG_TAG "[velmora_bridge] "
#define REGISTERED_TEXT "IM 回调已注册。"

static CoreEventCallback callbackSlot = NULL;
static BridgePrintCallback printCallback = NULL;

/* One callback, copied in one allocation: the core's texts need not outlive the callback itself. */
typedef struct EventBlock {
    struct EventBlock* next; /* the next one in the queue */
    int64_t port;
    const char* method;
    const char* operationID;
    const char* callMethodName;
    bool hasErrCode;
    int32_t errCode;
    const char* data;
    char texts[]; /* the copied texts, one after the other */
} EventBlock;

static void printLine(const char* text)
{
    printf("%s%s\n", BRIDGE_LOG_TAG, text);
    fflush(stdout);
}

static size_t textSize(const char* text)
{
    return text != NULL ? strlen(text) + 1 : 0;
}

/* Copies `text` (when there is one) to `*end` and moves `*end` past it; the copy, or NULL. */
static const char* copyText(const char* text, char** end)
{
    if (text == NULL)
        return NULL;
    const size_t size = strlen(text) + 1;
    const char* copy = memcpy(*end, text, size);
    *end += size;
    return copy;
}

/* Adds the member under a constant key; false (and the item freed) when it could not be added. */
static bool addItem(cJSON* object, const char* key, cJSON* item)
{
    if (item == NULL)
        return false;
    if (cJSON_AddItemToObjectCS(object, key, item))
        return true;
    cJSON_Delete(item);
    return false;
}

/* A string member that refers to the block's text instead of copying it. */
static bool addText(cJSON* object, const char* key, const char* text)
{
    return addItem(object, key, cJSON_CreateStringReference(text));
}

/* The message: "method", "operationID", "callMethodName", "errCode", "data" in this order, each
 * but "method" only when the core passed it. The tree refers to the block's texts and is printed
 * into one buffer of about the text's final size. NULL when an allocation failed. */
static char* buildMessage(const EventBlock* block)
{
    cJSON* object = cJSON_CreateObject();
    if (object == NULL)
        return NULL;
    bool built = addText(object, "method", block->method);
    if (built && block->operationID != NULL)
        built = addText(object, "operationID", block->operationID);
    if (built && block->callMethodName != NULL)
        built = addText(object, "callMethodName", block->callMethodName);
    if (built && block->hasErrCode)
        built = addItem(object, "errCode", cJSON_CreateNumber(block->errCode));
    if (built && block->data != NULL)
        built = addText(object, "data", block->data);
    /* The texts, a few escapes, the keys and the punctuation; the printer grows it if needed. */
    size_t guess = textSize(block->method) + textSize(block->operationID) + textSize(block->callMethodName)
        + textSize(block->data) / 8 * 9 + 96;
    if (guess > INT_MAX / 2)
        guess = INT_MAX / 2;
    char* text = built ? cJSON_PrintBuffered(object, (int)guess, false) : NULL;
    cJSON_Delete(object);
    return text;
}

/* In a burst, how long the events that follow a taken batch gather before the posting thread takes
 * them (far below a frame), and how many gather at most: tens of events a wake-up, held in few
 * pages that stay in the cache. */
#define HOLD_NS 1000000L
#define HOLD_EVENTS 64

/* The posting queue and its thread, all guarded by `mutex`. Unloading stops the thread but
 * leaves the mutex intact: a core thread that calls back while the process exits finds the
 * bridge stopping and its event is dropped. */
static struct {
    pthread_mutex_t mutex;
    pthread_cond_t wake;
    EventBlock* head;
    EventBlock* tail;
    EventBlock* posted; /* posted blocks, freed by the next callback on the core's thread that made
                           them: no thread frees into another's heap, whose lock both would take */
    int count; /* queued events */
    bool running; /* `thread` exists */
    bool idle; /* the thread waits for the next event and no hold: that event wakes it */
    bool holding; /* the thread lets events gather: HOLD_EVENTS of them wake it */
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

/* Every queued event, oldest first, waiting for one; NULL once the bridge stops. */
static EventBlock* takeEvents(void)
{
    pthread_mutex_lock(&queue.mutex);
    while (queue.head == NULL && !queue.stopping) {
        queue.idle = true;
        pthread_cond_wait(&queue.wake, &queue.mutex);
    }
    queue.idle = false;
    EventBlock* events = queue.stopping ? NULL : queue.head;
    if (events != NULL) {
        queue.head = queue.tail = NULL;
        queue.count = 0;
    }
    pthread_mutex_unlock(&queue.mutex);
    return events;
}

static void freeBlocks(EventBlock* blocks)
{
    while (blocks != NULL) {
        EventBlock* next = blocks->next;
        free(blocks);
        blocks = next;
    }
}

/* Hands the posted blocks `first` to `last` back to be freed, then lets the next events gather
 * for the hold, until HOLD_EVENTS of them are queued or the bridge stops. */
static void hold(EventBlock* first, EventBlock* last)
{
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += HOLD_NS;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&queue.mutex);
    last->next = queue.posted;
    queue.posted = first;
    queue.holding = true;
    while (!queue.stopping && queue.count < HOLD_EVENTS
        && pthread_cond_clockwait(&queue.wake, &queue.mutex, CLOCK_MONOTONIC, &until) == 0) { }
    queue.holding = false;
    pthread_mutex_unlock(&queue.mutex);
}

static void* postingThread(void* unused)
{
    (void)unused;
    pthread_setname_np(pthread_self(), "im-bridge"); /* as profilers and /proc show it */
    for (EventBlock* events = takeEvents(); events != NULL; events = takeEvents()) {
        EventBlock* last = events;
        for (EventBlock* block = events; block != NULL; block = block->next) {
            if (!__atomic_load_n(&queue.stopping, __ATOMIC_ACQUIRE))
                postEvent(block);
            last = block;
        }
        hold(events, last);
    }
    return NULL;
}

/* Queues the block behind the earlier ones and wakes the posting thread when it waits without a
 * hold or its hold is full, starting it if it is not running yet; when it cannot be started, the events wait for the
 * next callback to try again. False (nothing queued) once the bridge stops. */
static bool enqueue(EventBlock* block)
{
    pthread_mutex_lock(&queue.mutex);
    EventBlock* posted = queue.posted;
    queue.posted = NULL;
    const bool queued = !queue.stopping;
    if (queued) {
        if (queue.tail != NULL)
            queue.tail->next = block;
        else
            queue.head = block;
        queue.tail = block;
        ++queue.count;
        if (!queue.running) {
            queue.running = pthread_create(&queue.thread, NULL, postingThread, NULL) == 0;
            if (!queue.running)
                printLine("Failed to create thread.");
        } else if (queue.idle) {
            queue.idle = false;
            pthread_cond_signal(&queue.wake);
        } else if (queue.holding && queue.count == HOLD_EVENTS) {
            pthread_cond_signal(&queue.wake);
        }
    }
    pthread_mutex_unlock(&queue.mutex);
    freeBlocks(posted);
    return queued;
}

/* Runs when the library is unloaded, at the latest when the process exits: the posting thread
 * finishes the event in hand and is joined; the events still queued or taken are freed unposted. */
__attribute__((destructor)) static void stopPosting(void)
{
    pthread_mutex_lock(&queue.mutex);
    __atomic_store_n(&queue.stopping, true, __ATOMIC_RELEASE); /* also read by a batch being posted */
    EventBlock* left = queue.head;
    queue.head = queue.tail = NULL;
    queue.count = 0;
    const bool running = queue.running;
    const pthread_t thread = queue.thread;
    pthread_cond_signal(&queue.wake);
    pthread_mutex_unlock(&queue.mutex);
    if (running)
        pthread_join(thread, NULL);
    freeBlocks(left);
    pthread_mutex_lock(&queue.mutex);
    freeBlocks(queue.posted);
    queue.posted = NULL;
    pthread_mutex_unlock(&queue.mutex);
}

/* On the core's thread: copies the callback and queues it, never waiting for a post (and frees
 * the blocks posted since the last callback). An event is
 * dropped only without a method, when its copy cannot be allocated, or once the bridge stops. */
static void coreEventCallback(int64_t port, const char* method, const char* operationID, const char* callMethodName,
    int32_t* errCode, const char* data)
{
    if (method == NULL)
        return;
    const size_t texts = textSize(method) + textSize(operationID) + textSize(callMethodName) + textSize(data);
    EventBlock* block = (EventBlock*)malloc(sizeof(EventBlock) + texts);
    if (block == NULL)
        return;
    char* end = block->texts;
    block->next = NULL;
    block->port = port;
    block->method = copyText(method, &end);
    block->operationID = copyText(operationID, &end);
    block->callMethodName = copyText(callMethodName, &end);
    block->hasErrCode = errCode != NULL;
    block->errCode = errCode != NULL ? *errCode : 0;
    block->data = copyText(data, &end);
    if (!enqueue(block))
        free(block);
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
