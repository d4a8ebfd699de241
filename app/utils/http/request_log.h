// The texts of the HTTP client's request and answer log entries, with credentials masked
// (header values, password and token fields, upload signatures, workflow keys).
#pragma once

#include "utils/http/request_options.h"

#include <QString>
#include <QUrl>

namespace request_log {

struct Sent {
    QUrl url; // with its query
    HeaderList headers;
    QByteArray body;
    Json query;
};

// "================== 请求数据 ==========================" and the url, headers, data and
// queryParameters lines.
QString request(const Sent& sent);
// "================== 响应数据 ==========================", the request's lines, "code = " and
// "response = ".
QString answer(const Sent& sent, int status, const QString& response);
// The answer body for the log: masked JSON, the text, or its size for raw bytes.
QString responseText(const Response& response, const QString& path);

} // namespace request_log
