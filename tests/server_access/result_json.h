// Any API operation's result as JSON, so that tables of operations with results of every type
// (flags, codes, texts, bytes, JSON, records, optional records, lists) compare alike.
#pragma once

#include "utils/json_qt.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

inline nlohmann::ordered_json asJson(bool value)
{
    return value;
}
inline nlohmann::ordered_json asJson(qint64 value)
{
    return value;
}
inline nlohmann::ordered_json asJson(double value)
{
    return value;
}
inline nlohmann::ordered_json asJson(const QString& value)
{
    return value;
}
inline nlohmann::ordered_json asJson(const QByteArray& value)
{
    return value.toStdString();
}
inline nlohmann::ordered_json asJson(const nlohmann::ordered_json& value)
{
    return value;
}
// A record: its toJson.
template <typename R>
requires requires(const R& record)
{
    record.toJson();
}
nlohmann::ordered_json asJson(const R& record)
{
    return record.toJson();
}
// Nothing: null.
template <typename T> nlohmann::ordered_json asJson(const std::optional<T>& value)
{
    return value ? asJson(*value) : nlohmann::ordered_json();
}
template <typename T> nlohmann::ordered_json asJson(const QList<T>& items)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const T& item : items)
        out.push_back(asJson(item));
    return out;
}

template <typename T> QCoro::Task<nlohmann::ordered_json> resultAsJson(QCoro::Task<T> task)
{
    co_return asJson(co_await std::move(task));
}
