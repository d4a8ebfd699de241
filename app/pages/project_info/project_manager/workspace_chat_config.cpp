/*
 * Fills a plain config with the endpoints and callbacks through which the chat engine talks to the
 * project workspace. The callbacks take the project and session ids from the engine when they are
 * called, so the config itself is tied to no session. Loaded history and branches both pass
 * through workspaceMessages(), which turns the typed items back into Json.
 */
#include "pages/project_info/project_manager/workspace_chat_config.h"

#include "components/chat_engine/auto_filter_check.h"
#include "components/chat_engine/chat_engine.h"
#include "services/project_material_api.h"
#include "utils/json_qt.h"

namespace {

Json workspaceBody(const ChatEngine& engine, const ChatRequest& request)
{
    Json body{{"inp", request.inp}, {"project_id", engine.projectId}, {"project_p_id", engine.sessionId},
        {"model", request.model}, {"ex", request.ex}, {"pid", request.pid}, {"path", request.path},
        {"expert_id", request.expertId}, {"multi_experts", request.multiExperts}};
    // Just a remake names the answer it replaces; for other modes the key is left out of the body.
    if (request.mode == SendMode::Remake)
        body["retry_id"] = request.retryId;
    return body;
}

std::vector<Json> workspaceMessages(const ChatItemListModel& list)
{
    std::vector<Json> messages;
    messages.reserve(size_t(list.data.size()));
    for (const ChatItemModel& item : list.data)
        messages.push_back(item.toJson());
    return messages;
}

// The ids are taken by value so that the coroutine frame owns them across the await. A failed
// request gives an empty list, which the caller cannot tell from an empty history.
QCoro::Task<std::vector<Json>> workspaceHistory(QString projectId, QString sessionId)
{
    // One page of up to 9999 entries is requested, and no further page follows.
    Json query{{"page", "1"}, {"size", "9999"}, {"project_id", projectId}, {"project_p_id", sessionId}};
    try {
        co_return workspaceMessages(co_await ProjectMaterialAPI::getHistoryList(std::move(query)));
    } catch (const std::exception&) { // shown by the client
        co_return {};
    }
}

QCoro::Task<std::vector<Json>> workspaceBranch(QString projectId, QString sessionId, QString path)
{
    Json query{{"project_id", projectId}, {"project_p_id", sessionId}, {"path", path}};
    try {
        co_return workspaceMessages(co_await ProjectMaterialAPI::switchHistoryList(std::move(query)));
    } catch (const std::exception&) {
        co_return {};
    }
}

} // namespace

ChatEngineConfig workspaceChatConfig()
{
    ChatEngineConfig config;
    config.storage = MessageStore::Storage::Typed;
    config.transport = ChatEngineConfig::Transport::StreamWithAnalysis;
    config.streamPath = QStringLiteral("/im-p/api/v1/project/p/cel");
    config.socketPath = QStringLiteral("/im-p/api/v1/project/p/chat_or_expert");
    config.socketBusEvent = QStringLiteral("onThreadChatOrExpert");
    config.body = workspaceBody;
    config.preSendCheck = autoFilterCheck();
    config.loadHistory = [](const ChatEngine& engine) { return workspaceHistory(engine.projectId, engine.sessionId); };
    config.switchBranch = [](const ChatEngine& engine, const QString& path) {
        return workspaceBranch(engine.projectId, engine.sessionId, path);
    };
    config.socketExtraIds = {QStringLiteral("TextPreviewView")};
    return config;
}
