/*
 * Sorts a callback by its method name into the answer to one waiting request or an entry in the
 * event batch. Both answer paths meet in answer(), which finds the reply port by operation id in
 * the map that methodIm fills.
 */
#include "worker/listen_to_class.h"

#include "manager/event_table.h"
#include "utils/logger_util.h"

namespace {

void answer(const PortModel& model, SendPortMap& waiting, const PortResult& result)
{
    // An answer with no operation id, or with one that is not filed, is dropped silently. So is a
    // second answer to the same request, because the first erased the entry.
    if (!model.operationID)
        return;
    const auto found = waiting.find(*model.operationID);
    if (found == waiting.end())
        return;
    found->second.send(result);
    waiting.erase(found);
}

// The event goes on with its data decoded; one that cannot be decoded ends here.
void forward(PortModel event, EventBatch& events)
{
    try {
        decodeEvent(event);
    } catch (const std::exception& error) {
        LoggerUtil::print("IM 事件 " + event.method + " 的数据无法解码，已丢弃: " + error.what());
        return;
    }
    events.add(std::move(event));
}

} // namespace

void answerSuccess(const PortModel& model, SendPortMap& waiting)
{
    // Null data is passed on as an absent value, not as a JSON null.
    answer(model, waiting, PortResult::success(model.data.is_null() ? std::nullopt : std::optional<Json>(model.data)));
}

void answerError(const PortModel& model, SendPortMap& waiting)
{
    const std::optional<std::string> error
        = model.data.is_string() ? std::optional<std::string>(model.data.get<std::string>()) : std::nullopt;
    answer(model, waiting, PortResult::failure(error, model.errCode, model.callMethodName));
}

void listenToClass(PortModel event, EventBatch& events, SendPortMap& waiting)
{
    const bool answer = event.method == "OnError" || event.method == "OnSuccess";
    if (answer)
        events.flush();
    // OnConversationUserInputStatusChanged matches no branch and goes no further.
    if (event.method == "OnError")
        answerError(event, waiting);
    else if (event.method == "OnSuccess")
        answerSuccess(event, waiting);
    else if (event.method != "OnConversationUserInputStatusChanged")
        forward(std::move(event), events);
}
