/*
 * Sends a request through VelmoraManager and narrows its answer to nothing, the raw value or a
 * text.
 */
#include "manager/manager_requests.h"

namespace manager_requests {

std::string answerText(const Json& value)
{
    // A null, number or object is refused here, not turned into text, so one() and listOf() decode
    // only real JSON text.
    if (!value.is_string())
        throw JsonReadError::wrongType("", "JSON 文本", value);
    return value.get<std::string>();
}

Json texts(const QStringList& list)
{
    Json array = Json::array();
    for (const QString& text : list)
        array.push_back(text);
    return array;
}

QCoro::Task<void> none(std::string method, Json data)
{
    // send() gives the whole result, so check() can raise a refusal while the data stays unread.
    const PortResult answer = co_await VelmoraManager::send(std::move(method), std::move(data));
    answer.check();
}

QCoro::Task<Json> asIs(std::string method, Json data)
{
    // The task of request() is handed on directly; its by-value parameters own the moved
    // arguments.
    return VelmoraManager::request(std::move(method), std::move(data));
}

QCoro::Task<QString> text(std::string method, Json data)
{
    const Json value = co_await VelmoraManager::request(std::move(method), std::move(data));
    co_return QString::fromStdString(answerText(value));
}

} // namespace manager_requests
