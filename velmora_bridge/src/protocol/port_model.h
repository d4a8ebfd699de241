// The messages between the UI thread and the IM worker: a request, start result, callback or
// event (PortModel), the single answer to one request (PortResult) and the IM error
// (VelmoraError). Plain values, copied whole into a port.
#pragma once

#include "ports/native_ports.h"

#include "utils/json.h"
#include <any>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct PortModel {
    std::string method;
    // request: the data map; "initSDK": a bool; callback: the bridge's text; event: its data.
    // Absent is null.
    Json data;
    std::optional<SendPort> sendPort; // requests only; never part of the JSON form
    std::optional<int64_t> errCode;
    std::optional<std::string> operationID;
    std::optional<std::string> callMethodName;
    // Events only: the data decoded on the worker (a record, a list of records or JSON), which
    // then replaces `data`; empty for data forwarded unchanged. Never part of the JSON form.
    std::any record;

    // "method", "data", "errCode", "operationID", "callMethodName", in this order.
    Json toJson() const;
    // "method" must be a text, "errCode" an integer or absent, the two ids texts or absent.
    static PortModel fromJson(Json object);
    // A callback as the bridge posts it: its JSON text, read as outside JSON (depth and number
    // limits) and then with fromJson; JsonReadError, a parse error or runtime_error otherwise.
    static PortModel fromText(std::string_view text);
};

// Events the worker posts to the UI thread together, in the order they arrived.
using EventList = std::vector<PortModel>;

// Raised by a manager operation whose answer is a failure.
class VelmoraError : public std::exception {
public:
    VelmoraError(int64_t error, std::optional<std::string> message, std::optional<std::string> method);
    int64_t error;
    std::optional<std::string> message;
    std::optional<std::string> method;
    // "error: <code>, message: <message>, method: <method>"; an absent part is "null".
    std::string toString() const;
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// An answer that has neither the value nor the error code it needs.
struct MissingValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PortResult {
    std::optional<Json> data;
    std::optional<std::string> error;
    std::optional<int64_t> errCode;
    std::optional<std::string> callMethodName;

    static PortResult success(std::optional<Json> data) { return {std::move(data), {}, {}, {}}; }
    static PortResult failure(
        std::optional<std::string> error, std::optional<int64_t> errCode, std::optional<std::string> callMethodName)
    {
        return {{}, std::move(error), errCode, std::move(callMethodName)};
    }
    // The data of a success; raises VelmoraError for a failure and MissingValueError for an
    // answer without data or without a code.
    Json value() const;
    // Nothing for a success, whatever its data; a failure raises as value() does.
    void check() const;
};

// The code of every failure inside the worker (a missing or wrong value, an unknown method).
constexpr int64_t kWorkerErrorCode = 401;
