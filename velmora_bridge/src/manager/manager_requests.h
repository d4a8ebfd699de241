// The ways the IM managers read an answer: each is one request of the port protocol that yields
// the answer converted, or fails with VelmoraError (a decoding failure with JsonReadError).
#pragma once

#include "manager/velmora_manager.h"
#include "protocol/im_utils.h"
#include "utils/json_qt.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace manager_requests {

// The answer's value, which must be a text (the core's JSON text).
std::string answerText(const Json& value);

// The JSON forms that requests carry.
Json texts(const QStringList& list);
template <typename Record> Json records(const QList<Record>& list)
{
    Json array = Json::array();
    for (const Record& record : list)
        array.push_back(record.toJson());
    return array;
}

// one Record: the value's text decoded as one record.
template <typename Record>
QCoro::Task<Record> one(std::string method, Json data, std::optional<std::string> operationID = {})
{
    const Json value = co_await VelmoraManager::request(std::move(method), std::move(data), std::move(operationID));
    co_return IMUtils::toObj(answerText(value), &Record::fromJson);
}

// list of Record: the value's text decoded as a JSON array of records, in the core's order.
template <typename Record>
QCoro::Task<QList<Record>> listOf(std::string method, Json data, std::optional<std::string> operationID = {})
{
    const Json value = co_await VelmoraManager::request(std::move(method), std::move(data), std::move(operationID));
    co_return IMUtils::toList(answerText(value), &Record::fromJson);
}

// none: completes when the answer is no failure; its data is not read.
QCoro::Task<void> none(std::string method, Json data);

// as is: the answer's value unchanged.
QCoro::Task<Json> asIs(std::string method, Json data = {});

// text: the answer's value, which must be a text.
QCoro::Task<QString> text(std::string method, Json data);

} // namespace manager_requests
