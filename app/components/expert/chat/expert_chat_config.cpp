/*
 * Builds the chat engine's settings for the expert panel out of small callbacks. The callbacks
 * read the controller when they are called, so a new expert or a flipped association switch counts
 * from the next call without rebuilding the settings. The history loader depends on two getters
 * instead of a controller, which lets another panel supply its own.
 */
#include "components/expert/chat/expert_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/panel_chat_config.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "services/file_write_api.h"

#include <QPointer>

namespace expert_chat {

namespace {

QCoro::Task<std::vector<Json>> expertLog(QString projectId, std::function<QString()> description)
{
    Json query{{"project_id", projectId}};
    std::vector<Json> messages = co_await panel_chat::loadLog(&FileWriteAPI::getExpertChatList, std::move(query));
    const QString text = description();
    // An empty log has no first message to copy ids from, and a log of two or more is already
    // under way; neither gets a greeting.
    if (messages.size() == 1 && !text.isEmpty())
        messages.push_back(greeting(messages.front(), text));
    co_return messages;
}

} // namespace

Json greeting(const Json& first, const QString& description)
{
    // A key the first message lacks becomes "" instead of null, so the greeting carries the full
    // set of fields.
    const auto copied = [&first](const char* key) {
        const auto it = first.find(key);
        return it != first.end() ? *it : Json("");
    };
    return Json{{"role", "assistant"}, {"edit", false}, {"id", copied("id")}, {"ex", copied("ex")},
        {"path", copied("path")}, {"pid", copied("pid")}, {"level_ids", copied("level_ids")},
        {"content", {{"content", description.toStdString()}}}, {"noRemake", true}};
}

ChatEngineConfig::HistoryLoader expertLogLoader(std::function<QString()> expertId, std::function<QString()> description)
{
    return [expertId, description](const ChatEngine& engine) -> QCoro::Task<std::vector<Json>> {
        // This lambda is not a coroutine itself. It hands copies to expertLog, whose frame owns
        // them, so nothing refers to the captures after a suspension.
        if (expertId().isEmpty())
            return []() -> QCoro::Task<std::vector<Json>> { co_return {}; }(); // no expert: nothing loads
        return expertLog(engine.projectId, description);
    };
}

ChatEngineConfig config(ExpertChatViewController* controller)
{
    // Guarded, because the callbacks can be called after the controller is gone: the body then
    // carries an empty expert id and a 0 flag, and the pre-send check refuses.
    QPointer<ExpertChatViewController> panel(controller);
    ChatEngineConfig c = ChatEngineConfig::panel(QString::fromLatin1(kStreamPath));
    c.body = [panel](const ChatEngine& engine, const ChatRequest& request) {
        const QString expertId = panel ? panel->expertId : QString();
        return panel_chat::body(engine, request, Json{{"expert_id", expertId}},
            Json{{"association_knowledge", panel && panel->isConnectPKG ? 1 : 0}});
    };
    c.panelGuard = [panel](const ChatEngine&) {
        return panel && panel->expertId.isEmpty() ? QStringLiteral("请选择专家") : QString();
    };
    c.preSendCheck = [panel](ChatEngine&, const ChatRequest&) -> QCoro::Task<bool> {
        if (!panel)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return panel->openAutoFilter();
    };
    c.loadHistory = expertLogLoader([panel] { return panel ? panel->expertId : QString(); },
        [panel] { return panel ? panel->expertDesc : QString(); });
    c.switchBranch = [panel](const ChatEngine&, const QString& path) {
        Json query{{"expert_id", panel ? panel->expertId : QString()}, {"path", path}};
        return panel_chat::loadBranch(&FileWriteAPI::switchExpertHistoryList, std::move(query));
    };
    return c;
}

} // namespace expert_chat
