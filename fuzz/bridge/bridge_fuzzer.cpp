// Feeds core callbacks with arbitrary texts through the native bridge (its C code and cJSON, as
// the core calls it) and decodes each posted text as the IM worker does. Every callback with a
// method is posted exactly once; when the core's texts are UTF-8, the worker reads back exactly
// the method, ids, error code and data the core gave; otherwise it refuses the text with an error
// (never a crash). Input: five fields, each a presence byte and a length-prefixed text.
#include "protocol/port_model.h"
#include "runtime_api_dl.h"
#include "velmora_bridge.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex postedMutex;
std::condition_variable postedChanged;
std::optional<std::string> postedText;

bool postString(int64_t, const char* text)
{
    std::lock_guard lock(postedMutex);
    postedText = text;
    postedChanged.notify_all();
    return true;
}

CoreEventCallback* coreSlot = nullptr;

// Waits as long as it takes: a post that never comes is a hang, which libFuzzer's -timeout
// reports (a fixed wait here failed on a busy machine where the posting thread was only late).
std::string waitForPost()
{
    std::unique_lock lock(postedMutex);
    postedChanged.wait(lock, [] { return postedText.has_value(); });
    std::string text = *std::move(postedText);
    postedText.reset();
    return text;
}

bool isUtf8(const std::optional<std::string>& text)
{
    if (!text)
        return true;
    const QString decoded = QString::fromUtf8(*text);
    return decoded.toUtf8().toStdString() == *text;
}

[[noreturn]] void failBridge(const char* problem, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", problem, text.c_str());
    std::abort();
}

template <typename T>
void expectEqual(const std::optional<T>& sent, const std::optional<T>& read, const char* what, const std::string& text)
{
    if (sent != read)
        failBridge(what, text);
}

} // namespace

// The core's registration export, found by the bridge with dlsym.
extern "C" __attribute__((visibility("default"))) void RegisterCallback(CoreEventCallback* slot, int64_t)
{
    coreSlot = slot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const RuntimeApiEntry entries[] = {
        {"Runtime_PostString", reinterpret_cast<void (*)()>(&postString)},
        {nullptr, nullptr},
    };
    static RuntimeApi api{RUNTIME_API_DL_MAJOR_VERSION, RUNTIME_API_DL_MINOR_VERSION, entries};
    if (ffi_Runtime_InitializeApiDL(&api) != 0)
        std::abort();
    ffi_Runtime_RegisterCallback(dlopen(nullptr, RTLD_NOW), 7);
    if (!coreSlot || !*coreSlot)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto text = [&]() -> std::optional<std::string> {
        if (!input.ConsumeBool())
            return std::nullopt;
        std::string value = input.ConsumeRandomLengthString(4096);
        return value.substr(0, value.find('\0')); // the core passes C texts
    };
    const std::optional<std::string> method = text();
    const std::optional<std::string> operationID = text();
    const std::optional<std::string> callMethodName = text();
    std::optional<int32_t> errCode;
    if (input.ConsumeBool())
        errCode = input.ConsumeIntegral<int32_t>();
    const std::optional<std::string> eventData = text();

    const auto cText = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
    int32_t code = errCode.value_or(0);
    (*coreSlot)(
        7, cText(method), cText(operationID), cText(callMethodName), errCode ? &code : nullptr, cText(eventData));
    if (!method)
        return 0; // dropped by the bridge, as documented

    const std::string posted = waitForPost();
    const bool utf8 = isUtf8(method) && isUtf8(operationID) && isUtf8(callMethodName) && isUtf8(eventData);
    std::optional<PortModel> model;
    try {
        model = PortModel::fromText(posted);
    } catch (const std::exception& error) {
        if (utf8)
            failBridge(error.what(), posted);
        return 0;
    }
    if (model->method != *method)
        failBridge("the method changed on the way", posted);
    expectEqual(operationID, model->operationID, "the operation id changed on the way", posted);
    expectEqual(callMethodName, model->callMethodName, "the called method changed on the way", posted);
    expectEqual(errCode ? std::optional<int64_t>(*errCode) : std::nullopt, model->errCode,
        "the error code changed on the way", posted);
    const std::optional<std::string> readData
        = model->data.is_string() ? std::optional(model->data.get<std::string>()) : std::nullopt;
    if (readData != eventData && !(model->data.is_null() && !eventData))
        failBridge("the data changed on the way", posted);
    return 0;
}
