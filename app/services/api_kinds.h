// Result kinds of the account, task, note, organisation, assistant and wallet operations that the
// shared operation helper (services/api.h) leaves to its callers. Each takes the operation's Call
// and runs it through api::run, so the envelope is read in one place.
#pragma once

#include "services/api.h"

namespace api_kind {

using Json = nlohmann::ordered_json;

// The header these operations add (it goes out only while there is no login record).
RequestOptions jsonContentType();

// R::fromJson of `data`; a wrong shape fails the operation with the helper's decoding error.
template <typename R> R read(const Json& data)
{
    try {
        return R::fromJson(data);
    } catch (const std::exception& e) {
        api::throwDecodingError(e);
    }
}

// "code" as the server sent it, whatever it is (after the toast of "msg" unless the call is
// silent); -1 when the answer has no integer "code".
QCoro::Task<qint64> code(api::Call call);

// What an operation without a busy caption of its own does with one that the page left open.
enum class OpenBusy { Keep, CloseOnReply };

// The object at `pointer` when "code" is 0 (an empty object for null), else an empty object.
// Anything but an object or null fails the operation.
QCoro::Task<Json> object(api::Call call, std::string pointer = "/data", OpenBusy busy = OpenBusy::Keep);

// The list at `pointer` when "code" is 0, else an empty list. A missing list fails the operation
// unless `nullIsEmpty`; anything else but a list always does.
QCoro::Task<Json> array(api::Call call, std::string pointer, bool nullIsEmpty = false);

// The text at `pointer` when "code" is 0, else the empty text. A missing text fails the operation.
QCoro::Task<QString> text(api::Call call, std::string pointer);

// Fails the operation with the helper's decoding error.
[[noreturn]] void badShape(const std::string& pointer, const char* expected, const Json& value);

} // namespace api_kind
