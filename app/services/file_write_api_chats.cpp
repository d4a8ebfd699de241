// FileWriteAPI: the conversation logs of the writing view's chapter, expert and knowledge chats.
#include "services/api_results.h"
#include "services/file_write_api.h"

// This and the other operations here are plain functions, not coroutines: the query is moved into
// the call before the function returns, and the caller awaits the task handed back. The fallback
// for "/data" is an empty array, so a refused request and an empty conversation look alike.
QCoro::Task<Json> FileWriteAPI::getReportChatList(Json query)
{
    return api::typed(api::get("/im-p/api/v1/project/report_chat/list", std::move(query)), "/data", Json::array());
}

// Reads the reply with the same path and fallback as getReportChatList, so a caller can treat both
// results as one kind of message list.
QCoro::Task<Json> FileWriteAPI::switchHistoryList(Json body)
{
    return api::typed(api::post("/im-p/api/v1/project/report_chat/switch", std::move(body)), "/data", Json::array());
}

QCoro::Task<bool> FileWriteAPI::resetChat(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/report_chat/reset", std::move(body)));
}

QCoro::Task<Json> FileWriteAPI::chatOrExpert(Json body)
{
    // The whole envelope goes back and silent() keeps a refusal from being shown, so the caller
    // has to check the code and report a failure itself.
    return api::envelope(api::post("/im-p/api/v1/project/report/report_chat_or_expert", std::move(body)).silent());
}

QCoro::Task<Json> FileWriteAPI::switchExpertPost(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/project/report/expert_switch", std::move(body)).silent());
}

QCoro::Task<Json> FileWriteAPI::getExpertChatList(Json query)
{
    return api::typed(api::get("/im-p/api/v1/expert/chat/log", std::move(query)), "/data", Json::array());
}

QCoro::Task<Json> FileWriteAPI::switchExpertHistoryList(Json body)
{
    return api::typed(api::post("/im-p/api/v1/expert/chat/switch", std::move(body)), "/data", Json::array());
}

// The reset of this chat goes to a "delete" endpoint, unlike resetChat, whose path ends in
// "reset".
QCoro::Task<bool> FileWriteAPI::resetExpertChat(Json body)
{
    return api::flag(api::post("/im-p/api/v1/expert/chat/delete", std::move(body)));
}

namespace {

// The message list of a successful answer; nothing when the server refused.
QCoro::Task<std::optional<Json>> kgChatMessages(api::Call call)
{
    // std::nullopt sets a refusal apart from an empty log: a successful answer with "data": []
    // gives an optional holding [], a refused one gives no value.
    return api::answer<std::optional<Json>>(std::move(call), std::nullopt, [](const api::Envelope& envelope) {
        // The optional is spelled out because the lambda's return type is deduced from this
        // expression.
        return std::optional<Json>(api::typedAt(envelope, "/data", Json::array()));
    });
}

} // namespace

QCoro::Task<std::optional<Json>> FileWriteAPI::getKgChatList(Json query)
{
    return kgChatMessages(api::get("/im-p/api/v1/project/kg/chat/log", std::move(query)));
}

// Shares kgChatMessages with getKgChatList, so here too no value means failure and the shown
// messages need not be replaced by an empty list.
QCoro::Task<std::optional<Json>> FileWriteAPI::switchKgHistoryList(Json body)
{
    return kgChatMessages(api::post("/im-p/api/v1/project/kg/chat/switch", std::move(body)));
}

QCoro::Task<bool> FileWriteAPI::resetKgChat(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/kg/chat/delete", std::move(body)));
}
