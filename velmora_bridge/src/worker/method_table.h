// The IM worker's method table: one row per request name, naming the core function, the
// arguments it takes out of the request's data map and how the request is answered.
#pragma once

#include "ffi/velmora_sdk_bindings.h"
#include "protocol/port_model.h"

#include "utils/json.h"
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

enum class Reply {
    later, // the core answers through its "OnSuccess"/"OnError" callback
    nowText, // the core returns a text, which is copied into the answer
    nowInteger, // the core returns an integer
};

struct MethodRow {
    const char* method;
    const char* exportName;
    Reply reply;
    // Reads and checks the arguments, runs `beforeCall`, calls the core function; yields the
    // copied result of a row answered now, else null.
    std::function<Json(VelmoraSdkFfiBindings& core, const Json& data, const std::function<void()>& beforeCall)> invoke;
};

const std::vector<MethodRow>& methodRows();
// The row named exactly `method` (case included), or null.
const MethodRow* findMethodRow(const std::string& method);

// Reply ports of requests that wait for the core's callback, by operation id (worker only).
using SendPortMap = std::unordered_map<std::string, SendPort>;

// Carries out one request on the IM worker. Fails (and so is answered with code 401) for an
// unknown method, a missing or wrong value, a missing reply port or a missing export.
void methodIm(const PortModel& request, VelmoraSdkFfiBindings& core, SendPortMap& waiting);
