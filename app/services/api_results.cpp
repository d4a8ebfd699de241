#include "services/api_results.h"

#include "utils/json_qt.h"
#include "utils/json_read.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace api {

void logAnswer(const Envelope& envelope)
{
    logger::debug(log_mask::jsonText(envelope.body));
}

const Json* find(const Envelope& envelope, const std::string& pointer)
{
    const Json* current = &envelope.body;
    std::string path;
    for (const QByteArray& token : QByteArray::fromStdString(pointer).split('/').mid(1)) {
        if (current->is_null())
            return nullptr;
        if (!current->is_object())
            throw JsonReadError::wrongType(path, "对象", *current);
        path += '/' + token.toStdString();
        const auto found = current->find(token.toStdString());
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return current->is_null() ? nullptr : current;
}

const Json& typedAt(const Envelope& envelope, const std::string& pointer, const Json& like)
{
    static const Json null;
    const Json* value = find(envelope, pointer);
    if (!value || value->type() != like.type())
        throw JsonReadError::wrongType(pointer, like.type_name(), value ? *value : null);
    return *value;
}

QCoro::Task<Json> typed(Call call, std::string pointer, Json empty, Log log)
{
    const Json like = empty;
    return answer<Json>(
        std::move(call), std::move(empty),
        [pointer, like](const Envelope& envelope) { return typedAt(envelope, pointer, like); }, log);
}

QCoro::Task<Json> typedOrEmpty(Call call, std::string pointer, Json empty)
{
    const Json like = empty;
    return answer<Json>(std::move(call), std::move(empty), [pointer, like](const Envelope& envelope) {
        return find(envelope, pointer) ? typedAt(envelope, pointer, like) : like;
    });
}

QCoro::Task<QString> text(Call call, std::string pointer)
{
    return answer<QString>(std::move(call), QString(),
        [pointer](const Envelope& envelope) { return typedAt(envelope, pointer, "").get<QString>(); });
}

QCoro::Task<qint64> code(Call call)
{
    const auto envelope = co_await run(std::move(call));
    if (!envelope || !envelope->body.is_object())
        co_return -1;
    const auto found = envelope->body.find("code");
    co_return found != envelope->body.end() && found->is_number_integer() ? found->get<qint64>() : -1;
}

QCoro::Task<bool> loggedFlag(Call call)
{
    return answer<bool>(
        std::move(call), false, [](const Envelope&) { return true; }, Log::Yes);
}

QCoro::Task<Json> loggedEnvelopeOrEmpty(Call call)
{
    return answer<Json>(
        std::move(call), Json::object(), [](const Envelope& envelope) { return envelope.body; }, Log::Yes);
}

} // namespace api
