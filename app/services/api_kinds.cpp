/*
 * Reads objects, lists and texts through dataAt(), which runs the call and picks the value by
 * pointer; each reader then checks the type and reports a mismatch through badShape(). Two kinds
 * of absence are kept apart: an empty optional means the call did not succeed, a null value means
 * it succeeded without the value. code() goes to api::run directly, since it also needs the
 * answers that failed.
 */
#include "services/api_kinds.h"

#include "framework/overlay.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"

namespace api_kind {
namespace {

// The value at `pointer` ("/data/list") in `body`: null when a key on the way is missing or null;
// a step into anything but an object fails the operation.
Json valueAt(const Json& body, const std::string& pointer)
{
    const Json* current = &body;
    std::string path;
    for (const QByteArray& token : QByteArray::fromStdString(pointer).split('/').mid(1)) {
        const std::string key = token.toStdString();
        if (current->is_null())
            return nullptr;
        // `path` holds the steps already taken, so when "data" is a text, reading "/data/list"
        // reports "/data" as the wrong place.
        if (!current->is_object())
            badShape(path, "对象", *current);
        path += '/' + key;
        const auto found = current->find(key);
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return *current;
}

// The value at `pointer` when "code" is 0; nothing otherwise.
QCoro::Task<std::optional<Json>> dataAt(api::Call call, std::string pointer, OpenBusy busy = OpenBusy::Keep)
{
    const auto answer = co_await api::run(std::move(call));
    // Only the busy indicator: a toast of "msg" stays.
    if (busy == OpenBusy::CloseOnReply && Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!answer || !answer->ok)
        co_return std::nullopt;
    co_return valueAt(answer->body, pointer);
}

} // namespace

RequestOptions jsonContentType()
{
    RequestOptions options;
    options.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    return options;
}

void badShape(const std::string& pointer, const char* expected, const Json& value)
{
    // wrongType() only builds the exception; the helper logs it, shows the notice and throws an
    // ErrorEntity, which is what callers must catch.
    api::throwDecodingError(JsonReadError::wrongType(pointer, expected, value));
}

QCoro::Task<qint64> code(api::Call call)
{
    const auto answer = co_await api::run(std::move(call));
    if (!answer || !answer->body.is_object())
        co_return -1;
    const auto found = answer->body.find("code");
    // A number such as 1001 is returned unchanged, while the text "1001" or a missing code gives
    // -1, as does a call that was not sent.
    co_return found != answer->body.end() && found->is_number_integer() ? found->get<qint64>() : -1;
}

QCoro::Task<Json> object(api::Call call, std::string pointer, OpenBusy busy)
{
    // `pointer` is copied, not moved, because badShape() may still need it below.
    const auto value = co_await dataAt(std::move(call), pointer, busy);
    if (!value || value->is_null())
        co_return Json::object();
    if (!value->is_object())
        badShape(pointer, "对象", *value);
    co_return *value;
}

QCoro::Task<Json> array(api::Call call, std::string pointer, bool nullIsEmpty)
{
    const auto value = co_await dataAt(std::move(call), pointer);
    // Without nullIsEmpty a null goes on to the type check and fails there; an unsuccessful call
    // has already returned an empty list.
    if (!value || (nullIsEmpty && value->is_null()))
        co_return Json::array();
    if (!value->is_array())
        badShape(pointer, "数组", *value);
    co_return *value;
}

QCoro::Task<QString> text(api::Call call, std::string pointer)
{
    const auto value = co_await dataAt(std::move(call), pointer);
    if (!value)
        co_return QString();
    if (!value->is_string())
        badShape(pointer, "文本", *value);
    co_return value->get<QString>();
}

} // namespace api_kind
