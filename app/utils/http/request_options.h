// Per-request settings a caller may give the HTTP client, and the answer it gets back.
#pragma once

#include "utils/json.h"
#include <QByteArray>
#include <QList>
#include <QPair>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RequestOptions {
    enum class ResponseType {
        Json, // the body is decoded when the answer is marked as JSON, else passed on as text
        Bytes, // the raw body (spreadsheet export)
    };

    HeaderList headers;
    ResponseType responseType = ResponseType::Json;
};

struct Response {
    int statusCode = 0;
    // The decoded body (for the application server, the envelope), or the body text as a JSON
    // string when the answer is not JSON; null for ResponseType::Bytes.
    Json data;
    QByteArray bytes; // the raw body, for ResponseType::Bytes
};
