#include "worker/listen_to_class.h"

namespace {

void answer(const PortModel& model, SendPortMap& waiting, const PortResult& result)
{
    if (!model.operationID)
        return;
    const auto found = waiting.find(*model.operationID);
    if (found == waiting.end())
        return;
    found->second.send(result);
    waiting.erase(found);
}

} // namespace

void answerSuccess(const PortModel& model, SendPortMap& waiting)
{
    answer(model, waiting,
        PortResult::success(model.data.is_null() ? std::nullopt : std::optional<nlohmann::ordered_json>(model.data)));
}

void answerError(const PortModel& model, SendPortMap& waiting)
{
    const std::optional<std::string> error
        = model.data.is_string() ? std::optional<std::string>(model.data.get<std::string>()) : std::nullopt;
    answer(model, waiting, PortResult::failure(error, model.errCode, model.callMethodName));
}

void listenToClass(const PortModel& event, const SendPort& uiPort, SendPortMap& waiting)
{
    if (event.method == "OnError")
        answerError(event, waiting);
    else if (event.method == "OnSuccess")
        answerSuccess(event, waiting);
    else if (event.method != "OnConversationUserInputStatusChanged")
        uiPort.send(event); // events reach the UI thread with their data text as it came
}
