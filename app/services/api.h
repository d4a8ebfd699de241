// The shared shape of every API operation: wait for the socket when the answer comes over it,
// show the busy caption, send through Request, close the caption, read the server envelope
// {"code", "msg", "data"} and toast "msg" on a failure envelope. A failed request is reported
// once by Request and reaches the caller as ErrorEntity. Each operation of the API classes is one
// call of these helpers, e.g.
//   static QCoro::Task<bool> setTop(Json body)
//   { return api::flag(api::post("/im-p/api/v1/user_project_top/up", std::move(body)).busy("设置中...")); }
// See docs/server-access.md.
#pragma once

#include "services/api_envelope.h"
#include "utils/http/error_entity.h"
#include "utils/http/request_options.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace api {

// The busy caption of operations that load a list or a page.
inline const QString kLoading = QStringLiteral("加载中...");

// One operation's request and how it shows itself.
struct Call {
    enum class Method { Get, Post };

    Method method = Method::Post;
    QString path;
    Json payload; // the POST body, or the GET query
    QString busyCaption; // the modal busy indicator while waiting; none when empty
    bool quiet = false; // no toast of "msg" on a failure envelope
    bool needsSocket = false; // the answer comes over the WebSocket: check it first
    bool closesOpenBusy = false; // closes a busy indicator that its caller left open when the reply arrives
    RequestOptions options;

    Call busy(const QString& caption) &&;
    Call silent() &&;
    Call socket() &&;
    Call closesBusy() &&;
    Call withOptions(RequestOptions requestOptions) &&;
};

Call post(const QString& path, Json body = Json::object());
Call get(const QString& path, Json query = Json::object());

// Runs the operation pattern; nothing when the socket check failed and nothing was sent.
QCoro::Task<std::optional<Envelope>> run(Call call);

// A failure to read the answer into the operation's result: the notice "返回数据格式错误", as
// the client shows a failed request, and an ErrorEntity (-1) the caller receives like one.
[[noreturn]] void throwDecodingError(const std::exception& cause);

// true when "code" is 0; otherwise false (after the toast).
QCoro::Task<bool> flag(Call call);
// The whole envelope whatever its code (toast on failure; `.silent()` for the unchecked
// envelope); an empty object when nothing was sent.
QCoro::Task<Json> envelope(Call call);
// The whole envelope when "code" is 0, else an empty object.
QCoro::Task<Json> envelopeOrEmpty(Call call);
// The value at `pointer` ("/data", "/data/total", ...) when "code" is 0, else `empty`.
QCoro::Task<Json> value(Call call, std::string pointer = "/data", Json empty = Json::object());
// The raw body of a GET answer (no envelope).
QCoro::Task<QByteArray> bytes(Call call);

// R::fromJson of "data" when "code" is 0, else the default R.
template <typename R> QCoro::Task<R> record(Call call)
{
    const auto answer = co_await run(std::move(call));
    if (!answer || !answer->ok)
        co_return R{};
    try {
        co_return R::fromJson(answer->data());
    } catch (const std::exception& e) {
        throwDecodingError(e);
    }
}

// Every element of the list at `pointer` read with R::fromJson, in order, when "code" is 0;
// else an empty list.
template <typename R> QCoro::Task<QList<R>> list(Call call, std::string pointer = "/data")
{
    const auto answer = co_await run(std::move(call));
    QList<R> out;
    if (!answer || !answer->ok)
        co_return out;
    try {
        const Json& items = at(*answer, pointer);
        if (!items.is_array())
            throw std::runtime_error(pointer + " should be a list, not " + items.type_name());
        out.reserve(qsizetype(items.size()));
        for (const Json& item : items)
            out.append(R::fromJson(item));
    } catch (const std::exception& e) {
        throwDecodingError(e);
    }
    co_return out;
}

} // namespace api
