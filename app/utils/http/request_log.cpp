/*
 * Builds the log texts for requests and answers, passing URL query, headers and bodies through
 * log_mask on the way. Both entries share commonLines, so an answer repeats the request it belongs
 * to.
 */
#include "utils/http/request_log.h"

#include "utils/log/log_mask.h"

#include <QUrlQuery>

namespace request_log {
namespace {

// Works on its own copy of the URL, so the request is not changed. Items are read and put back
// fully encoded, so an encoded "&" in a value cannot split it.
QString maskedUrl(QUrl url)
{
    QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyEncoded);
    QUrlQuery masked;
    for (const auto& [name, value] : items) {
        if (log_mask::isSecretField(name.toUtf8()))
            masked.addQueryItem(name, QString::fromLatin1(log_mask::kMasked));
        else if (log_mask::isPersonalField(name.toUtf8()))
            masked.addQueryItem(name, log_mask::personal(value));
        else
            masked.addQueryItem(name, value);
    }
    url.setQuery(masked);
    return url.toString();
}

QString bodyText(const QByteArray& body, const QString& path)
{
    if (body.isEmpty())
        return QStringLiteral("null");
    return log_mask::text(body, log_mask::extraKeysForPath(path));
}

QString commonLines(const QString& title, const Sent& sent)
{
    return title + QLatin1Char('\n') + QStringLiteral("url = ") + maskedUrl(sent.url) + QLatin1Char('\n')
        + QStringLiteral("headers = ") + log_mask::headers(sent.headers) + QLatin1Char('\n') + QStringLiteral("data = ")
        + bodyText(sent.body, sent.url.path()) + QLatin1Char('\n') + QStringLiteral("queryParameters = ")
        + log_mask::jsonText(sent.query);
}

} // namespace

QString request(const Sent& sent)
{
    return commonLines(QStringLiteral("================== 请求数据 =========================="), sent);
}

// The status is filled in before the response is appended; a "%1" inside the response therefore
// stays as it is.
QString answer(const Sent& sent, int status, const QString& response)
{
    return commonLines(QStringLiteral("================== 响应数据 =========================="), sent)
        + QStringLiteral("\ncode = %1\nresponse = ").arg(status) + response;
}

QString responseText(const Response& response, const QString& path)
{
    // A decoded JSON null has no raw bytes and is logged as "<0 bytes>".
    if (!response.bytes.isEmpty() || response.data.is_null())
        return QStringLiteral("<%1 bytes>").arg(response.bytes.size());
    const auto extraKeys = log_mask::extraKeysForPath(path);
    if (response.data.is_string())
        return log_mask::text(QByteArray::fromStdString(response.data.get<std::string>()), extraKeys);
    return log_mask::jsonText(response.data, extraKeys);
}

} // namespace request_log
