// Result kinds of the API-operation pattern beyond those of services/api.h, built on api::run:
// a value of a checked JSON type, a record read from any place of the answer, a result computed
// from the answer, the server's "code" itself, and operations that log a successful answer.
#pragma once

#include "services/api.h"

#include <string>

namespace api {

// Whether a successful answer is written to the debug log before it is read.
enum class Log { No, Yes };

void logAnswer(const Envelope& envelope);

// `read(envelope)` of a successful answer ("code" 0), else `empty` (after the toast of "msg" unless
// the call is silent). A `read` that throws fails the operation with a decoding error.
template <typename T, typename Read> QCoro::Task<T> answer(Call call, T empty, Read read, Log log = Log::No)
{
    const auto envelope = co_await run(std::move(call));
    if (!envelope || !envelope->ok)
        co_return empty;
    if (log == Log::Yes)
        logAnswer(*envelope);
    try {
        co_return read(*envelope);
    } catch (const std::exception& e) {
        throwDecodingError(e);
    }
}

// The value at `pointer` ("/data", "/data/list", ...) of a successful answer, which must have the
// JSON type of `empty` (a missing value fails too); `empty` otherwise.
QCoro::Task<Json> typed(Call call, std::string pointer, Json empty, Log log = Log::No);
// As typed(), but a missing or null value gives `empty` as well.
QCoro::Task<Json> typedOrEmpty(Call call, std::string pointer, Json empty);
// The text at `pointer` of a successful answer (a missing one fails); the empty text otherwise.
QCoro::Task<QString> text(Call call, std::string pointer);

// The decoded answer, whatever its "code" (after the toast of "msg" unless the call is silent); an
// empty object when the answer is no object.
QCoro::Task<Json> envelopeOf(Call call);

// "code" as the server sent it, whatever it is (after the toast of "msg" unless the call is
// silent); -1 when the answer has no integer "code".
QCoro::Task<qint64> code(Call call);

// R::fromJson of the value at `pointer` ("" for the whole answer) when "code" is 0; else R{}.
template <typename R> QCoro::Task<R> recordAt(Call call, std::string pointer)
{
    return answer<R>(std::move(call), R{}, [pointer](const Envelope& envelope) {
        return R::fromJson(pointer.empty() ? envelope.body : at(envelope, pointer));
    });
}

// flag() and envelopeOrEmpty() that log a successful answer.
QCoro::Task<bool> loggedFlag(Call call);
QCoro::Task<Json> loggedEnvelopeOrEmpty(Call call);

} // namespace api
