/*
 * Carries out one server operation described by a Call. The builder methods fill the Call in,
 * send() does the socket check, the caption and the request, and run() turns the reply into an
 * Envelope and toasts its message. flag(), envelope(), envelopeOrEmpty() and value() reduce
 * run()'s result to simpler shapes, while bytes() goes straight to send() because its answer has
 * no envelope. An empty optional means that nothing was sent; a failed request passes through as
 * an exception. The Overlay is shared with the rest of the application, so send() looks at what it
 * shows before closing it.
 */
#include "services/api.h"

#include "framework/overlay.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/socket/websocket_client.h"

namespace api {
namespace {

// The failure envelope's "msg" (empty when absent); a non-text "msg" fails the reading.
QString failureMessage(const Json& body)
{
    if (!body.is_object())
        return {};
    const auto msg = body.find("msg");
    if (msg == body.end() || msg->is_null())
        return {};
    // run() reads the message only for a failure envelope of a call that is not silent, so a
    // silent call does not fail here.
    if (!msg->is_string())
        throw ErrorEntity(-1, QStringLiteral("返回数据格式错误: \"msg\" 不是文本"));
    return msg->get<QString>();
}

// Steps 1 to 4 of the pattern: the socket check, the busy caption and the request; nothing when
// the socket check failed.
QCoro::Task<std::optional<Response>> send(Call call)
{
    // Checked before the caption is shown, so this early return leaves no indicator of its own to
    // close.
    if (call.needsSocket && !co_await checkSocketConnected())
        co_return std::nullopt;
    const bool busy = !call.busyCaption.isEmpty();
    if (busy)
        Overlay::instance().showLoading(call.busyCaption);
    Response response;
    try {
        if (call.method == Call::Method::Get)
            response = co_await Request::instance().get(call.path, call.options, call.payload);
        else
            response = co_await Request::instance().post(call.path, call.payload, call.options);
    } catch (const ErrorEntity& error) {
        // The client's notice has replaced the busy indicator; a 401 shows none, so close it.
        if (busy && error.code() == 401)
            Overlay::instance().dismiss();
        throw;
    }
    // The own busy caption while it still shows (never a notice that replaced it meanwhile); with
    // closesBusy() also one the caller left open (never a toast).
    Overlay& overlay = Overlay::instance();
    const bool loading = overlay.kind() == Overlay::Kind::Loading;
    // If this call showed "A" and another operation has since put up "B", the texts differ and "B"
    // stays, unless closesOpenBusy is set.
    if (loading && ((busy && overlay.text() == call.busyCaption) || call.closesOpenBusy))
        overlay.dismiss();
    co_return response;
}

} // namespace

// The builders move the Call out of *this, so they chain on a temporary, as in
// post(...).busy(...); a named Call needs std::move.
Call Call::busy(const QString& caption) &&
{
    busyCaption = caption;
    return std::move(*this);
}

Call Call::silent() &&
{
    quiet = true;
    return std::move(*this);
}

Call Call::socket() &&
{
    needsSocket = true;
    return std::move(*this);
}

Call Call::closesBusy() &&
{
    closesOpenBusy = true;
    return std::move(*this);
}

Call Call::withOptions(RequestOptions requestOptions) &&
{
    options = std::move(requestOptions);
    return std::move(*this);
}

Call post(const QString& path, Json body)
{
    return Call{Call::Method::Post, path, std::move(body)};
}

Call get(const QString& path, Json query)
{
    return Call{Call::Method::Get, path, std::move(query)};
}

void throwDecodingError(const std::exception& cause)
{
    // The cause goes only to the debug log, through log_mask; the user and the caller get the
    // fixed text.
    logger::debug(QStringLiteral("返回数据格式错误: ") + log_mask::text(cause.what()));
    const QString text = QStringLiteral("返回数据格式错误");
    Overlay::instance().showInfo(text);
    throw ErrorEntity(-1, text);
}

QCoro::Task<std::optional<Envelope>> run(Call call)
{
    // Read first, because the Call is moved away on the next line.
    const bool quiet = call.quiet;
    auto response = co_await send(std::move(call));
    if (!response)
        co_return std::nullopt;
    Envelope answer = Envelope::of(std::move(response->data));
    if (!answer.ok && !quiet) {
        const QString msg = failureMessage(answer.body);
        if (!msg.isEmpty())
            Overlay::instance().showToast(msg);
    }
    co_return answer;
}

QCoro::Task<bool> flag(Call call)
{
    const auto answer = co_await run(std::move(call));
    co_return answer && answer->ok;
}

QCoro::Task<Json> envelope(Call call)
{
    auto answer = co_await run(std::move(call));
    co_return answer ? std::move(answer->body) : Json::object();
}

QCoro::Task<Json> envelopeOrEmpty(Call call)
{
    auto answer = co_await run(std::move(call));
    co_return answer && answer->ok ? std::move(answer->body) : Json::object();
}

QCoro::Task<Json> value(Call call, std::string pointer, Json empty)
{
    const auto answer = co_await run(std::move(call));
    if (!answer || !answer->ok)
        co_return empty;
    // A successful answer without the value gives null, not `empty`: {"code": 0} read at "/data"
    // returns null.
    co_return at(*answer, pointer);
}

QCoro::Task<QByteArray> bytes(Call call)
{
    // Overrides the Call's own method, so even one made with post() goes out as a GET; its other
    // options are kept.
    call.method = Call::Method::Get;
    call.options.responseType = RequestOptions::ResponseType::Bytes;
    const auto response = co_await send(std::move(call));
    co_return response ? response->bytes : QByteArray();
}

} // namespace api
