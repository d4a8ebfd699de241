/*
 * Forms result kinds by handing answer() a reader for the successful envelope; answer() runs the
 * call, returns the empty value on failure and turns a reader's exception into a decoding error.
 * envelopeOf() and code() bypass it because they also want unsuccessful answers.
 */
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

QCoro::Task<Json> typed(Call call, std::string pointer, Json empty, Log log)
{
    // A separate copy, since `empty` is moved into answer() in the same call that builds the
    // reader. The reader captures by value because it runs after this function has returned.
    const Json like = empty;
    return answer<Json>(
        std::move(call), std::move(empty),
        [pointer, like](const Envelope& envelope) { return typedAt(envelope, pointer, like); }, log);
}

QCoro::Task<Json> typedOrEmpty(Call call, std::string pointer, Json empty)
{
    const Json like = empty;
    return answer<Json>(std::move(call), std::move(empty), [pointer, like](const Envelope& envelope) {
        // {"data": {"list": null}} read at "/data/list" gives `like`, but a text in that place
        // makes typedAt() throw.
        return find(envelope, pointer) ? typedAt(envelope, pointer, like) : like;
    });
}

QCoro::Task<QString> text(Call call, std::string pointer)
{
    return answer<QString>(std::move(call), QString(),
        [pointer](const Envelope& envelope) { return typedAt(envelope, pointer, "").get<QString>(); });
}

QCoro::Task<Json> envelopeOf(Call call)
{
    const auto envelope = co_await run(std::move(call));
    co_return envelope && envelope->body.is_object() ? envelope->body : Json::object();
}

QCoro::Task<qint64> code(Call call)
{
    const Json body = co_await envelopeOf(std::move(call));
    const auto found = body.find("code");
    co_return found != body.end() && found->is_number_integer() ? found->get<qint64>() : -1;
}

QCoro::Task<bool> loggedFlag(Call call)
{
    // The reader can return a constant because answer() calls it only when "code" is 0.
    return answer<bool>(
        std::move(call), false, [](const Envelope&) { return true; }, Log::Yes);
}

QCoro::Task<Json> loggedEnvelopeOrEmpty(Call call)
{
    return answer<Json>(
        std::move(call), Json::object(), [](const Envelope& envelope) { return envelope.body; }, Log::Yes);
}

} // namespace api
