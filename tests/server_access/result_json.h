// Any API operation's result as JSON, so that tables of operations with results of every type
// (flags, codes, texts, bytes, JSON, records, optional records, lists) compare alike.
#pragma once

#include "utils/json_qt.h"

#include "utils/json.h"
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

inline Json asJson(bool value)
{
    return value;
}
inline Json asJson(qint64 value)
{
    return value;
}
inline Json asJson(double value)
{
    return value;
}
inline Json asJson(const QString& value)
{
    return value;
}
inline Json asJson(const QByteArray& value)
{
    return value.toStdString();
}
inline Json asJson(const Json& value)
{
    return value;
}
// A record: its toJson.
template <typename R>
requires requires(const R& record)
{
    record.toJson();
}
Json asJson(const R& record)
{
    return record.toJson();
}
// Nothing: null.
template <typename T> Json asJson(const std::optional<T>& value)
{
    return value ? asJson(*value) : Json();
}
template <typename T> Json asJson(const QList<T>& items)
{
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(asJson(item));
    return out;
}

template <typename T> QCoro::Task<Json> resultAsJson(QCoro::Task<T> task)
{
    co_return asJson(co_await std::move(task));
}
