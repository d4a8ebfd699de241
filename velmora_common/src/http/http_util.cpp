/*
 * Sends requests through one network manager and one base address, both held in a function-local
 * static that init() fills. post() and download() take the same course: check the address, start
 * the request, watch its size, then suspend until the reply ends. post() reports a failure by
 * toast and exception, download() through its result. A guard in each of them schedules the reply
 * for deletion.
 */
#include "http/http_util.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "config/config.h"
#include "models/api_resp.h"
#include "utils/http/reply_size_limit.h"
#include "utils/im_logger.h"
#include "utils/log/log_mask.h"
#include "widgets/im_views.h"

#include "utils/http/bounded_network_manager.h"
#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

namespace velmora_common {

namespace {

struct Client {
    // Turns null when the application deletes the manager, so network() never follows a dangling
    // pointer.
    QPointer<QNetworkAccessManager> network;
    QString baseUrl;
};

Client& client()
{
    static Client c;
    return c;
}

// Created on first use as a child of the application, so it never outlives it.
QNetworkAccessManager& network()
{
    Client& c = client();
    if (!c.network)
        c.network = new BoundedNetworkManager(QCoreApplication::instance());
    return *c.network;
}

// An address with a scheme is used unchanged. Other text is joined to the base with no slash
// added: a base ending in "/api" and the text "/user" give an address ending in "/api/user".
QUrl resolve(const QString& url)
{
    const QUrl given(url);
    if (!given.scheme().isEmpty())
        return given;
    return QUrl(client().baseUrl + url);
}

QString failureText(const QString& url, const QString& message)
{
    return QStringLiteral("接口：") + url + QStringLiteral("  信息：") + message;
}

// Gives 0 when no HTTP status arrived, because an invalid QVariant converts to 0.
int statusOf(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Collects the headers back from the request, the token among them, which is why headers and body
// pass through log_mask first.
void logFailure(
    const QNetworkRequest& request, const QByteArray& method, const QString& message, const QByteArray& body)
{
    log_mask::HeaderList headers;
    for (const QByteArray& name : request.rawHeaderList())
        headers.append({name, request.rawHeader(name)});
    Logger::print(QStringLiteral("%1 %2 failed: %3 body: %4 headers: %5")
                      .arg(QString::fromLatin1(method), request.url().toString(), message, log_mask::text(body),
                          log_mask::headers(headers)));
}

// Deletes the reply when the operation ends, however it ends.
auto releaseLater(const QPointer<QNetworkReply>& reply)
{
    // The guard holds its own QPointer, so a reply destroyed earlier is skipped.
    return qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
}

} // namespace

void HttpUtil::init()
{
    // A copy: a later change of Config::imApiUrl() has no effect until init() runs again.
    client().baseUrl = Config::imApiUrl();
    network();
}

QString HttpUtil::baseUrl()
{
    return client().baseUrl;
}

QString HttpUtil::operationID()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

void HttpUtil::resetForTests()
{
    // The network manager stays; only the address is forgotten.
    client().baseUrl.clear();
}

// The parameters are taken by value so that they live in the coroutine frame and stay valid across
// the co_await.
QCoro::Task<Json> HttpUtil::post(QString url, Json data, Options options)
{
    QNetworkRequest request(resolve(url));
    // Checked after resolving, so a relative address is judged together with its base, and before
    // anything is sent.
    if (!ServerAddress::isContentUrl(request.url())) {
        const QString text = failureText(url, QStringLiteral("不支持的地址"));
        IMViews::showToast(text);
        throw HttpUtilError(text.toStdString());
    }
    // The limit is in milliseconds, 30 s giving 30000, and it bounds a stall without progress, not
    // the whole transfer.
    request.setTransferTimeout(int(std::chrono::milliseconds(kTimeout).count()));
    // The chat token and the body never follow a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A caller's own operationID is dropped first, so the list holds just the fresh one.
    options.headers.removeIf([](const auto& header) { return header.first == "operationID"; });
    options.headers.append({QByteArrayLiteral("operationID"), operationID().toLatin1()});
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    Logger::print(QStringLiteral("POST %1").arg(request.url().toString()));

    QPointer<QNetworkReply> reply = network().post(request, QByteArray::fromStdString(data.dump()));
    // Attached before control returns to the event loop, so no data arrives unwatched.
    reply_size_limit::watch(*reply, NetworkLimits::current().answerBytes);
    const auto release = releaseLater(reply);
    co_await reply.data();
    // The reply can be destroyed during the wait, for instance together with its manager; the
    // QPointer is then null.
    if (!reply)
        throw HttpUtilError(failureText(url, QStringLiteral("请求取消")).toStdString());
    const QByteArray body = reply->readAll();
    // Qt also reports HTTP statuses such as 404 or 500 as reply errors, so their bodies are logged
    // but not read as an envelope.
    if (reply_size_limit::exceeded(*reply) || reply->error() != QNetworkReply::NoError) {
        const QString reason
            = reply_size_limit::exceeded(*reply) ? QStringLiteral("返回数据过大") : reply->errorString();
        const QString text = failureText(url, reason);
        logFailure(request, "POST", reason, body);
        IMViews::showToast(text);
        throw HttpUtilError(text.toStdString());
    }
    Logger::print(QStringLiteral("POST %1 %2").arg(request.url().toString()).arg(statusOf(*reply)));

    // Declared outside the try because it is used after it. A parsing or decoding error is logged
    // and shown, then rethrown with its own type, not as HttpUtilError.
    ApiResp answer;
    try {
        const Json decoded = parseOutsideJson(body.toStdString());
        if (!decoded.is_object())
            throw std::runtime_error("返回的不是 JSON 对象");
        answer = ApiResp::fromJson(decoded);
    } catch (const std::exception& e) {
        logFailure(request, "POST", QString::fromUtf8(e.what()), body);
        IMViews::showToast(failureText(url, QString::fromUtf8(e.what())));
        throw;
    }
    if (answer.errCode == 0)
        co_return answer.data;
    // The server answered but refused: the user sees errDlt, while the exception carries errMsg
    // and the code.
    IMViews::showToast(answer.errDlt);
    throw HttpUtilError(answer.errMsg.toStdString(), answer.errCode);
}

// Shows no toast and puts the failures it detects into the result, leaving the caller to tell the
// user.
QCoro::Task<HttpUtil::DownloadResult> HttpUtil::download(QString url, QString path, Progress progress)
{
    DownloadResult result;
    QNetworkRequest request(resolve(url));
    if (!ServerAddress::isContentUrl(request.url())) {
        result.error = QStringLiteral("不支持的地址：") + url;
        co_return result;
    }
    QFile file(path);
    // Truncating discards what the path held before, even if the download then fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("无法写入文件：") + path;
        co_return result;
    }
    request.setTransferTimeout(int(std::chrono::milliseconds(kDownloadTimeout).count()));
    Logger::print(QStringLiteral("GET %1").arg(request.url().toString()));

    QPointer<QNetworkReply> reply = network().get(request);
    reply_size_limit::watch(*reply, NetworkLimits::current().downloadBytes);
    const auto release = releaseLater(reply);
    bool written = true;
    // Each chunk goes to disk as it arrives, so a large body is not gathered in memory. A failed
    // write is noted and aborts the transfer, which ends the wait below.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&file, &written, reply] {
        if (file.write(reply->readAll()) < 0) {
            written = false;
            reply->abort();
        }
    });
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    co_await reply.data();
    if (reply) {
        // Takes the bytes the handler has not yet read; skipped once a write has failed.
        if (written && file.write(reply->readAll()) < 0)
            written = false;
        result.statusCode = statusOf(*reply);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        result.totalLength = length.isValid() ? length.toLongLong() : -1;
        // The whole body may be in before the cap's abort: the mark counts all the same.
        result.ok = written && !reply_size_limit::exceeded(*reply) && reply->error() == QNetworkReply::NoError;
        // The specific causes come first, since after an abort the reply's own text would name
        // only the abort.
        if (!result.ok)
            result.error = !written                  ? QStringLiteral("无法写入文件：") + path
                : reply_size_limit::exceeded(*reply) ? QStringLiteral("文件过大")
                                                     : reply->errorString();
    } else {
        result.error = QStringLiteral("请求取消");
    }
    // Closing flushes buffered bytes, so the caller can read the complete file by its path.
    file.close();
    if (!result.ok) {
        file.remove();
        logFailure(request, "GET", result.error, {});
    } else {
        Logger::print(QStringLiteral("GET %1 %2").arg(request.url().toString()).arg(result.statusCode));
    }
    co_return result;
}

} // namespace velmora_common
