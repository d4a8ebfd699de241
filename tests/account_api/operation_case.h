// Table rows for the API operations of this area: what one operation sends, what it gives back on
// code 0 and on a failure envelope, its busy caption and toasts, run against the stand-in server
// by the parameterised tests of operations_test.cpp. Each API class's file instantiates its rows.
#pragma once

#include "../server_access/network_fixture.h"
#include "../server_access/result_json.h"

#include "model/note.h"
#include "model/task_models.h"

#include <QDate>
#include <QFile>
#include <functional>

// The two results without a writer of their own.
inline Json asJson(const Jobs& value)
{
    return {{"list", value.list}};
}
inline Json asJson(const Note& note)
{
    return {{"id", note.id}, {"title", note.title}, {"content", note.content}};
}

namespace account_api_test {

// What the application log holds so far today.
inline QByteArray todaysLog()
{
    QFile log(QStringLiteral("logs/%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

using Runner = std::function<QCoro::Task<Json>()>;

// Wraps a call of an operation (a lambda returning its task) as a Runner.
template <typename F> Runner op(F call)
{
    return [call] { return resultAsJson(call()); };
}

// R read from `data` and written back: what a record operation gives for that data.
template <typename R> Json readAs(const Json& data)
{
    return asJson(R::fromJson(data));
}

struct OperationCase {
    const char* name;
    const char* method;
    const char* path;
    Runner run;
    // The body (POST) or the query (GET, values as texts) that goes out, keys in order.
    const char* sent;
    std::optional<Json> data; // "data" of the success envelope; none: no "data" key
    Json result; // on code 0
    Json empty; // on a failure envelope
    const char* busy = ""; // the busy caption while waiting
    bool toast = true; // a failure envelope's "msg" is shown
    const char* successToast = ""; // shown after a success
};

// An answer whose shape does not fit the operation: the operation fails with a decoding error.
struct BadShapeCase {
    const char* name;
    const char* method;
    const char* path;
    Runner run;
    Json data;
};

class Operation : public NetworkTest, public ::testing::WithParamInterface<OperationCase> { };
class BadShape : public NetworkTest, public ::testing::WithParamInterface<BadShapeCase> { };

inline std::string caseName(const ::testing::TestParamInfo<OperationCase>& info)
{
    return info.param.name;
}
inline std::string badShapeName(const ::testing::TestParamInfo<BadShapeCase>& info)
{
    return info.param.name;
}

} // namespace account_api_test
