#include "components/eic/chat/eic_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "components/expert/chat/expert_chat_config.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"

#include <stdexcept>

namespace eic_chat {

namespace {

using Json = nlohmann::ordered_json;

void dismissEicLoading()
{
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

// The loaded messages, none in edit mode; a failed request throws, so the shown ones stay.
std::vector<Json> eicLoadedMessages(const std::optional<Json>& list)
{
    if (!list)
        throw std::runtime_error("external-information log not loaded");
    return expert_chat::notEditing(*list);
}

QCoro::Task<std::vector<Json>> eicChatLog(QString projectId)
{
    Overlay::instance().showLoading(QStringLiteral("加载中..."), Overlay::Mask::Dark);
    std::optional<Json> list;
    Json query{{"project_id", projectId}};
    try {
        list = co_await FileWriteAPI::getKgChatList(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    dismissEicLoading();
    co_return eicLoadedMessages(list);
}

QCoro::Task<std::vector<Json>> eicChatBranch(QString projectId, QString path)
{
    Overlay::instance().showLoading(QStringLiteral("切换中..."));
    std::optional<Json> list;
    Json body{{"project_id", projectId}, {"path", path}};
    try {
        list = co_await FileWriteAPI::switchKgHistoryList(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    dismissEicLoading();
    co_return eicLoadedMessages(list);
}

} // namespace

ChatEngineConfig config()
{
    ChatEngineConfig c;
    c.storage = MessageStore::Storage::Plain;
    c.transport = ChatEngineConfig::Transport::AlwaysStream;
    c.streamPath = QString::fromLatin1(kStreamPath);
    c.body = [](const ChatEngine& engine, const ChatRequest& request) {
        Json body{{"inp", request.inp}, {"project_id", engine.projectId}, {"ex", request.ex}};
        if (request.mode == SendMode::Remake)
            body["retry_id"] = request.retryId;
        body["pid"] = request.pid;
        body["path"] = request.path;
        body["project_p_ids"] = Json::array();
        return body;
    };
    c.clearFilesBeforeCheck = false;
    c.resetUserScrolledFirst = false;
    c.regenerationNeedsSource = false;
    c.errorEventSetsType = false;
    c.streamFatherUsesIndex = true;
    c.bodyErrorSwitchesTab = false;
    c.scrollAfterSwitch = false;
    c.loadHistory = [](const ChatEngine& engine) { return eicChatLog(engine.projectId); };
    c.switchBranch
        = [](const ChatEngine& engine, const QString& path) { return eicChatBranch(engine.projectId, path); };
    return c;
}

} // namespace eic_chat
