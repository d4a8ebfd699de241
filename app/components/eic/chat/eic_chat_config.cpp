/*
 * Builds the panel's engine settings from the shared panel values and replaces the two loaders.
 * Both read the project id from the engine they are given at each call, so the config itself holds
 * no project.
 */
#include "components/eic/chat/eic_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/panel_chat_config.h"
#include "services/file_write_api.h"

namespace eic_chat {

ChatEngineConfig config()
{
    ChatEngineConfig c = ChatEngineConfig::panel(QString::fromLatin1(kStreamPath));
    c.loadHistory = [](const ChatEngine& engine) {
        Json query{{"project_id", engine.projectId}};
        return panel_chat::loadLog(&FileWriteAPI::getKgChatList, std::move(query));
    };
    c.switchBranch = [](const ChatEngine& engine, const QString& path) {
        Json body{{"project_id", engine.projectId}, {"path", path}};
        return panel_chat::loadBranch(&FileWriteAPI::switchKgHistoryList, std::move(body));
    };
    return c;
}

} // namespace eic_chat
