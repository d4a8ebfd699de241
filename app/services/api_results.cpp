#include "services/api_results.h"

#include "utils/json_qt.h"
#include "utils/json_read.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace api {

void logAnswer(const Envelope& envelope)
{
    logger::debug(jsonText(log_mask::json(envelope.body)));
}

const Json& typedAt(const Envelope& envelope, const std::string& pointer, const Json& like)
{
    const Json& value = at(envelope, pointer);
    if (value.type() != like.type())
        throw JsonReadError::wrongType(pointer, like.type_name(), value);
    return value;
}

QCoro::Task<Json> typed(Call call, std::string pointer, Json empty, Log log)
{
    const Json like = empty;
    return answer<Json>(
        std::move(call), std::move(empty),
        [pointer, like](const Envelope& envelope) { return typedAt(envelope, pointer, like); }, log);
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
