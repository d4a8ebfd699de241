// Request-shape tests of the API classes, one table row per operation: what goes out (method,
// path, body or query with its key order, busy caption) and what comes back on a success
// envelope, on a failure envelope (with or without the toast of "msg"), on a failed request,
// and, for the operations that wait for the socket, when the socket stays down.
#pragma once

#include "../server_access/network_fixture.h"
#include "../server_access/result_json.h"
#include "utils/json_qt.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <string>
#include <vector>

namespace operation_table {

// How an operation turns the envelope into its result.
enum class Kind {
    Flag, // true on code 0; false after the toast
    Envelope, // the whole envelope; the toast on failure
    Unchecked, // the whole envelope; nothing shown
    EnvelopeOrEmpty, // the whole envelope on code 0; {} after the toast
    Value, // a result of its own (below)
};

struct Expect {
    Kind kind;
    Json data; // "data" of the success envelope; null: none
    Json onSuccess; // Value only
    Json onFailure; // Value only; also the result when nothing was sent
    bool toast = true; // Value only: the failure envelope's "msg" is shown
};

inline Expect flag()
{
    return {Kind::Flag, nullptr, {}, {}};
}
inline Expect envelope(Json data = nullptr)
{
    return {Kind::Envelope, std::move(data), {}, {}};
}
inline Expect unchecked(Json data = nullptr)
{
    return {Kind::Unchecked, std::move(data), {}, {}};
}
inline Expect envelopeOrEmpty(Json data = nullptr)
{
    return {Kind::EnvelopeOrEmpty, std::move(data), {}, {}};
}
inline Expect value(Json data, Json onSuccess, Json onFailure, bool toast = true)
{
    return {Kind::Value, std::move(data), std::move(onSuccess), std::move(onFailure), toast};
}
// The value of "data" itself, with the empty value of its type on failure.
inline Expect data(Json data, bool toast = true)
{
    Json empty = data.is_array() ? Json::array() : data.is_object() ? Json::object() : Json("");
    return value(data, data, std::move(empty), toast);
}

using Call = std::function<QCoro::Task<Json>(Json payload)>;

struct Operation {
    std::string name;
    QByteArray method; // "GET" or "POST"
    QString path;
    Json payload; // the body or query the caller gives; expected on the wire in this order
    Call call;
    Expect expect;
    QString busy; // the busy caption; empty: none
    bool socket = false; // waits for the socket first
};

inline Operation get(std::string name, const char* path, Json query, Call call, Expect expect, const char* busy = "")
{
    return {std::move(name), "GET", QString::fromUtf8(path), std::move(query), std::move(call), std::move(expect),
        QString::fromUtf8(busy)};
}

inline Operation post(std::string name, const char* path, Json body, Call call, Expect expect, const char* busy = "")
{
    return {std::move(name), "POST", QString::fromUtf8(path), std::move(body), std::move(call), std::move(expect),
        QString::fromUtf8(busy)};
}

inline Operation waitsForSocket(Operation row)
{
    row.socket = true;
    return row;
}

// The operation `fn(payload)`, its result as JSON.
template <typename T> Call op(QCoro::Task<T> (*fn)(Json))
{
    return [fn](Json payload) { return resultAsJson(fn(std::move(payload))); };
}

// The table's test suite: every row is sent once per test (signed in; the socket open first for
// the rows that wait for it).
class Operations : public NetworkTest, public ::testing::WithParamInterface<Operation> {
protected:
    void SetUp() override;
    Json call();
};

// The rows that wait for the socket, run once more with the socket down.
class SocketOperations : public Operations { };

std::vector<Operation> waitingForTheSocket(const std::vector<Operation>& rows);

inline std::string rowName(const ::testing::TestParamInfo<Operation>& info)
{
    return info.param.name;
}

} // namespace operation_table
