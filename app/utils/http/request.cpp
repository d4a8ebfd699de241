/*
 * Sends the HTTP requests and turns each reply into a Response or a thrown ErrorEntity. The
 * awaited calls meet in send: prepare builds the request, the reply is awaited, then checked for
 * size, for failure and for a body that decodes, in that order. postStream shares prepare but
 * returns a StreamReply at once. Global::token is read when a request is prepared and again in
 * handleError, which compares the two logins before it acts on a 401.
 */
#include "utils/http/request.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "framework/overlay.h"
#include "global.h"
#include "utils/http/relogin.h"
#include "utils/http/reply_size_limit.h"
#include "utils/http/request_log.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_fetch.h"
#include "utils/stream/stream_reply.h"
#include "widgets/loading_view.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The one slot behind both instance and resetForTests; being a function-local static, it is built
// on first use.
std::unique_ptr<Request>& requestSlot()
{
    static std::unique_ptr<Request> instance;
    return instance;
}

const QByteArray kContentType = "application/json; charset=utf-8";

// A string goes out without JSON quotes and null as an empty value ("key="); other types use their
// JSON text, so true gives "true".
QByteArray queryValue(const Json& value)
{
    if (value.is_string())
        return QByteArray::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return jsonText(value).toUtf8();
}

// The query string of `params`; a list gives the key once per element.
QString encodeQuery(const Json& params)
{
    // Example: {"ids": [1, 2], "q": "a b"} gives "ids=1&ids=2&q=a%20b". An empty list adds
    // nothing. Keys and values are encoded before the join, so an "&" or "=" inside them cannot
    // split an item.
    QByteArrayList items;
    if (!params.is_object())
        return {};
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QByteArray key = QUrl::toPercentEncoding(QString::fromStdString(it.key()));
        if (it->is_array()) {
            for (const auto& element : *it)
                items << key + '=' + QUrl::toPercentEncoding(QString::fromUtf8(queryValue(element)));
        } else {
            items << key + '=' + QUrl::toPercentEncoding(QString::fromUtf8(queryValue(*it)));
        }
    }
    return QString::fromLatin1(items.join('&'));
}

bool hasHeader(const HeaderList& headers, const QByteArray& name)
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Needs a finished reply, and reads its body away, so it works once per reply. A parse error
// leaves as an exception that send turns into a bad answer.
Response decodeAnswer(QNetworkReply& reply, RequestOptions::ResponseType type)
{
    Response response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply.readAll();
    if (type == RequestOptions::ResponseType::Bytes) {
        response.bytes = body;
        return response;
    }
    const QByteArray contentType = reply.header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
    // A substring test on the lower-cased type, so "application/problem+json; charset=utf-8"
    // counts as JSON too.
    if (contentType.contains("json")) {
        response.data = parseOutsideJson(std::string_view(body.constData(), size_t(body.size()))); // may throw
    } else {
        response.data = body.toStdString();
    }
    return response;
}

} // namespace

RequestFailure Request::tooLarge()
{
    return RequestFailure::badAnswer(QStringLiteral("返回数据过大"));
}

// A redirect is followed only within the server's own origin: the login headers and the body
// never go to another host, port or scheme; such a redirect fails the request.
Request::Request()
{
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

Request& Request::instance()
{
    auto& instance = requestSlot();
    if (!instance)
        instance.reset(new Request);
    return *instance;
}

void Request::resetForTests()
{
    requestSlot().reset();
}

HeaderList Request::getAuthorizationHeader()
{
    HeaderList headers;
    if (!Global::token)
        return headers;
    if (Global::token->token)
        headers.append({"Authorization", Global::token->token->toUtf8()});
    if (Global::token->openid)
        headers.append({"open-id", Global::token->openid->toUtf8()});
    return headers;
}

// Builds the URL, the final header list and the body without sending anything. The header list is
// returned next to the request so that the log can show what was set.
Request::Prepared Request::prepare(
    const QString& path, const Json& data, const Json& params, const HeaderList& callerHeaders, HeaderRule rule) const
{
    QUrl url = ServerAddress::current().restUrl(path);
    const QString query = encodeQuery(params);
    // The query is percent-encoded already, and strict mode takes it as it stands. Without
    // parameters the URL is left as restUrl gave it.
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);

    HeaderList headers = callerHeaders;
    // An empty list here leaves the caller's headers in place. That happens under Keep, and under
    // Replace too when there is no login record or it has neither field.
    const HeaderList auth = rule == HeaderRule::Keep ? HeaderList() : getAuthorizationHeader();
    if (!auth.isEmpty() && rule == HeaderRule::Replace) {
        headers = auth;
    } else if (!auth.isEmpty()) {
        for (const auto& [name, value] : auth) {
            // Removing by name first, whatever its case, keeps a caller's "authorization" from
            // standing beside the login's "Authorization".
            headers.removeIf([&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
            headers.append({name, value});
        }
    }
    // Applies under each rule, Keep included, and after the login headers, because Replace may
    // just have dropped the caller's own Content-Type.
    if (!hasHeader(headers, "Content-Type"))
        headers.prepend({"Content-Type", kContentType});

    Prepared prepared{QNetworkRequest(url), headers, {}};
    for (const auto& [name, value] : headers)
        prepared.request.setRawHeader(name, value);
    // Only JSON null means no body; an empty object is still sent as "{}".
    if (!data.is_null())
        prepared.body = jsonText(data).toUtf8();
    return prepared;
}

QCoro::Task<Response> Request::post(QString path, Json data, RequestOptions options)
{
    return send("POST", std::move(path), std::move(data), Json::object(), std::move(options), HeaderRule::Replace);
}

QCoro::Task<Response> Request::get(QString path, RequestOptions options, Json params)
{
    return send("GET", std::move(path), nullptr, std::move(params), std::move(options), HeaderRule::Replace);
}

QCoro::Task<Json> Request::getWorkFlow(RequestOptions options, Json query)
{
    const Response response = co_await send(QByteArrayLiteral("GET"), QStringLiteral("/workflow/v1/parameters"),
        nullptr, std::move(query), std::move(options), HeaderRule::Keep);
    co_return response.data;
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait; references could outlive the caller's objects.
QCoro::Task<Response> Request::send(
    QByteArray verb, QString path, Json data, Json params, RequestOptions options, HeaderRule rule)
{
    const Prepared prepared = prepare(path, data, params, options.headers, rule);
    const request_log::Sent sent{prepared.request.url(), prepared.headers, prepared.body, params};
    logger::debug(request_log::request(sent));

    // The reply is a child of m_network and dies with the client, perhaps during the wait; the
    // QPointer then turns null.
    QPointer<QNetworkReply> reply = m_network.sendCustomRequest(prepared.request, verb, prepared.body);
    reply_size_limit::watch(*reply, NetworkLimits::current().answerBytes);
    // Runs on return and on every throw below. Deletion is deferred because the coroutine may be
    // resumed from the reply's own signal.
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    co_await reply.data();
    // Thrown directly, not through handleError: this object may be gone too, so no member may be
    // touched from here.
    if (!reply) // the client was torn down meanwhile
        throw ErrorEntity(-1, QStringLiteral("请求取消"));

    // Tested before the network error, so an oversized answer gets its own message whatever error
    // the reply carries.
    if (reply_size_limit::exceeded(*reply)) {
        logger::debug(QStringLiteral("返回数据过大: ") + path);
        throw handleError(tooLarge(), prepared.request.rawHeader("Authorization"));
    }
    if (auto failure = RequestFailure::fromReply(*reply))
        throw handleError(*failure, prepared.request.rawHeader("Authorization"));
    Response response;
    try {
        response = decodeAnswer(*reply, options.responseType);
    } catch (const std::exception& e) {
        logger::debug(QStringLiteral("返回数据格式错误: ") + log_mask::text(e.what()));
        throw handleError(
            RequestFailure::badAnswer(QStringLiteral("返回数据格式错误")), prepared.request.rawHeader("Authorization"));
    }
    logger::debug(request_log::answer(sent, response.statusCode, request_log::responseText(response, path)));
    co_return response;
}

// A finished reply stays a child of m_network until its deferred deletion, so children are counted
// only while still running.
int Request::requestsRunning() const
{
    int running = StreamReply::running();
    for (const QNetworkReply* reply : m_network.findChildren<QNetworkReply*>())
        running += reply->isRunning() ? 1 : 0;
    return running;
}

ErrorEntity Request::handleError(const RequestFailure& failure, const QByteArray& sentAuthorization)
{
    logger::debug(QStringLiteral("onError: ") + log_mask::text(failure.toString().toUtf8()));
    ErrorEntity error = createErrorEntity(failure);
    if (error.code() == 401) {
        // A missing token compares as empty. Example: two requests sent with token A both get 401;
        // the first clears the record, the second finds A against empty and is ignored. A late 401
        // for A after a sign-in with B is ignored as well.
        const QByteArray current = Global::token ? Global::token->token.value_or(QString()).toUtf8() : QByteArray();
        if (Global::signInRunning || sentAuthorization != current) {
            logger::debug(QStringLiteral("401 of a request sent before the current sign-in: ignored"));
            return error;
        }
        LoadingView::singleton().dismiss();
        deleteTokenAndReLogin();
    } else
        Overlay::instance().showInfo(error.message().value_or(QString()));
    return error;
}

// Uses Merge, so the caller's headers survive where the login does not set the same name, and
// applies the same size limit as send.
StreamReply* Request::postStream(
    const QString& path, RequestOptions options, const Json& data, StreamFormat format, QObject* owner)
{
    const Prepared prepared = prepare(path, data, Json::object(), options.headers, HeaderRule::Merge);
    logger::debug(request_log::request({prepared.request.url(), prepared.headers, prepared.body, {}}));
    if (!m_streams)
        m_streams = std::make_unique<StreamNetwork>();
    auto* fetch = new StreamFetch(prepared.request, prepared.body, NetworkLimits::current().answerBytes);
    auto* reply = new StreamReply(fetch, prepared.request.rawHeader("Authorization"), format, path, owner);
    m_streams->start(fetch); // once the reply listens
    return reply;
}
