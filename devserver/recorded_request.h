// One request as the stand-in server received it, kept for assertions in tests.
// Owned by DevServer's request log; handlers receive it by reference.
#pragma once

#include "utils/json.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace devserver {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method; // upper case: "GET", "POST", ...
    QString path;
    QUrlQuery query;
    Headers headers; // in the order they arrived, names as sent
    QByteArray body;

    // The value of the first header of that name (case-insensitive); empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The body decoded as JSON, keys in the order sent; throws nlohmann::json::parse_error.
    Json json() const;
};

} // namespace devserver
