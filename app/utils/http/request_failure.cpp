/*
 * Classifies a finished network reply as a RequestFailure and maps that to the ErrorEntity shown
 * to the user. The resulting code is -1 for transport failures, -2 for bad answers without a
 * status, and otherwise the HTTP status itself. Request::handleError relies on that last case to
 * recognise 401.
 */
#include "utils/http/request_failure.h"

#include "utils/http/request.h"

#include <QNetworkReply>

namespace {

QString statusMessage(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("请求语法错误");
    case 401:
        return QStringLiteral("没有权限");
    case 403:
        return QStringLiteral("服务器拒绝执行");
    case 404:
        return QStringLiteral("该功能待开发");
    case 405:
        return QStringLiteral("请求方法被禁止");
    case 500:
        return QStringLiteral("服务器内部错误");
    case 502:
        return QStringLiteral("无效的请求");
    case 503:
        return QStringLiteral("服务器挂了");
    case 505:
        return QStringLiteral("不支持HTTP协议请求");
    default:
        return QStringLiteral("未知错误1");
    }
}

} // namespace

// Gives nothing for a success. The order of the tests matters: refused redirects, then the HTTP
// status, then the network error.
std::optional<RequestFailure> RequestFailure::fromReply(const QNetworkReply& reply)
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    // Comes first so that a redirect's own status cannot turn it into an ordinary bad answer
    // without this explanation.
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError)
        return badAnswer(QStringLiteral("服务器要求跳转到其他地址，已停止请求"));
    if (statusAttribute.isValid()) {
        const int status = statusAttribute.toInt();
        // A 2xx status alone is not enough: a 200 whose connection broke during the body falls
        // through to the switch below and becomes a ConnectionError.
        if (status >= 200 && status <= 299 && error == QNetworkReply::NoError)
            return std::nullopt;
        // Qt also sets a network error for statuses such as 404; returning here keeps the status,
        // which picks the message later.
        if (status < 200 || status > 299)
            return RequestFailure{Kind::BadResponse, status, reply.errorString()};
    }
    if (error == QNetworkReply::NoError)
        return std::nullopt;
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return RequestFailure{Kind::Cancel, std::nullopt, reply.errorString()};
    case QNetworkReply::TimeoutError:
        return RequestFailure{Kind::ConnectionTimeout, std::nullopt, reply.errorString()};
    case QNetworkReply::SslHandshakeFailedError:
        return RequestFailure{Kind::BadCertificate, std::nullopt, reply.errorString()};
    case QNetworkReply::ProtocolFailure:
        return RequestFailure{Kind::BadResponse, std::nullopt, reply.errorString()};
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return RequestFailure{Kind::ConnectionError, std::nullopt, reply.errorString()};
    // Errors not listed above, such as those of a proxy, end here and get the general network
    // message.
    default:
        return RequestFailure{Kind::Unknown, std::nullopt, reply.errorString()};
    }
}

QString RequestFailure::toString() const
{
    // Indexed by the enum's value, so the names must keep the order of Kind: ConnectionTimeout is
    // 0, Unknown is 7. A new kind needs its name at the same place. A 404 reads "badResponse
    // (status 404): ...".
    static const char* const names[] = {"connectionTimeout", "sendTimeout", "receiveTimeout", "badCertificate",
        "badResponse", "cancel", "connectionError", "unknown"};
    QString text = QString::fromLatin1(names[int(kind)]);
    if (status)
        text += QStringLiteral(" (status %1)").arg(*status);
    return text + QStringLiteral(": ") + description;
}

// Transport failures get a Chinese text of their own; the network layer's description (English)
// goes to the log only.
ErrorEntity Request::createErrorEntity(const RequestFailure& failure)
{
    using Kind = RequestFailure::Kind;
    switch (failure.kind) {
    case Kind::ConnectionTimeout:
        return ErrorEntity(-1, QStringLiteral("网络连接超时，请检查网络"));
    case Kind::SendTimeout:
        return ErrorEntity(-1, QStringLiteral("请求超时"));
    case Kind::ReceiveTimeout:
        return ErrorEntity(-1, QStringLiteral("响应超时"));
    case Kind::BadCertificate:
        return ErrorEntity(-1, QStringLiteral("服务器证书无效，已停止连接"));
    case Kind::Cancel:
        return ErrorEntity(-1, QStringLiteral("请求取消"));
    case Kind::BadResponse:
        // Tested before the status because badAnswer sets none; the other way round, its text
        // would be replaced by the general one below.
        if (failure.ownText)
            return ErrorEntity(-2, failure.description);
        if (!failure.status)
            return ErrorEntity(-2, QStringLiteral("服务器响应异常"));
        // The status is passed on as the error code even when statusMessage has only its default
        // text for it, as for 418.
        return ErrorEntity(*failure.status, statusMessage(*failure.status));
    case Kind::ConnectionError:
        return ErrorEntity(-1, QStringLiteral("网络连接失败，请检查网络"));
    case Kind::Unknown:
        break;
    }
    return ErrorEntity(-1, QStringLiteral("网络异常，请稍后重试"));
}
