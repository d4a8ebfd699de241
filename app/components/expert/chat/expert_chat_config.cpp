#include "components/expert/chat/expert_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"

#include <QPointer>

namespace expert_chat {

namespace {

using Json = nlohmann::ordered_json;

void dismissPanelLoading()
{
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

QCoro::Task<std::vector<Json>> expertBranch(QString expertId, QString path)
{
    Overlay::instance().showLoading(QStringLiteral("切换中..."));
    Json list = Json::array();
    Json query{{"expert_id", expertId}, {"path", path}};
    try {
        list = co_await FileWriteAPI::switchExpertHistoryList(std::move(query));
    } catch (const std::exception&) {
    }
    dismissPanelLoading();
    co_return notEditing(list);
}

} // namespace

Json greeting(const Json& first, const QString& description)
{
    const auto copied = [&first](const char* key) {
        const auto it = first.find(key);
        return it != first.end() ? *it : Json("");
    };
    return Json{{"role", "assistant"}, {"edit", false}, {"id", copied("id")}, {"ex", copied("ex")},
        {"path", copied("path")}, {"pid", copied("pid")}, {"level_ids", copied("level_ids")},
        {"content", {{"content", description.toStdString()}}}, {"noRemake", true}};
}

QCoro::Task<std::vector<Json>> expertLog(QString projectId, std::function<QString()> description)
{
    Overlay::instance().showLoading(QStringLiteral("加载中..."), Overlay::Mask::Dark);
    Json list = Json::array();
    Json query{{"project_id", projectId}};
    try {
        list = co_await FileWriteAPI::getExpertChatList(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    dismissPanelLoading();
    std::vector<Json> messages = notEditing(list);
    const QString text = description();
    if (messages.size() == 1 && !text.isEmpty())
        messages.push_back(greeting(messages.front(), text));
    co_return messages;
}

std::vector<Json> notEditing(const Json& list)
{
    std::vector<Json> messages;
    if (!list.is_array())
        return messages;
    for (Json message : list) {
        if (!message.is_object())
            continue;
        message["edit"] = false;
        messages.push_back(std::move(message));
    }
    return messages;
}

ChatEngineConfig config(ExpertChatViewController* controller)
{
    QPointer<ExpertChatViewController> panel(controller);
    ChatEngineConfig c;
    c.storage = MessageStore::Storage::Plain;
    c.transport = ChatEngineConfig::Transport::AlwaysStream;
    c.streamPath = QString::fromLatin1(kStreamPath);
    c.body = [panel](const ChatEngine& engine, const ChatRequest& request) {
        const QString expertId = panel ? panel->expertId : QString();
        Json body{{"inp", request.inp}, {"project_id", engine.projectId}, {"expert_id", expertId}, {"ex", request.ex}};
        if (request.mode == SendMode::Remake)
            body["retry_id"] = request.retryId;
        body["pid"] = request.pid;
        body["path"] = request.path;
        body["project_p_ids"] = Json::array();
        body["association_knowledge"] = panel && panel->isConnectPKG ? 1 : 0;
        return body;
    };
    c.panelGuard = [panel](const ChatEngine&) {
        return panel && panel->expertId.isEmpty() ? QStringLiteral("请选择专家") : QString();
    };
    c.preSendCheck = [panel](ChatEngine&, const ChatRequest&) -> QCoro::Task<bool> {
        if (!panel)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return panel->openAutoFilter();
    };
    c.clearFilesBeforeCheck = false; // a refused check keeps the chips
    c.resetUserScrolledFirst = false;
    c.regenerationNeedsSource = false;
    c.errorEventSetsType = false;
    c.streamFatherUsesIndex = true;
    c.bodyErrorSwitchesTab = false;
    c.scrollAfterSwitch = false;
    c.loadHistory = [panel](const ChatEngine& engine) -> QCoro::Task<std::vector<Json>> {
        if (!panel || panel->expertId.isEmpty())
            return []() -> QCoro::Task<std::vector<Json>> { co_return {}; }(); // no expert: nothing loads
        return expertLog(engine.projectId, [panel] { return panel ? panel->expertDesc : QString(); });
    };
    c.switchBranch = [panel](const ChatEngine&, const QString& path) {
        return expertBranch(panel ? panel->expertId : QString(), path);
    };
    return c;
}

} // namespace expert_chat
