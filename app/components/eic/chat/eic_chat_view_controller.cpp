/*
 * Runs the knowledge-base panel's chat on the shared panel controller: start-up clears the
 * association flag before the conversation opens, and a reset names the conversation by its
 * project id alone.
 */
#include "components/eic/chat/eic_chat_view_controller.h"

#include "components/eic/chat/eic_chat_config.h"
#include "services/file_write_api.h"

#include <spdlog/spdlog.h>

EICChatViewController::EICChatViewController(QObject* parent)
    : PanelChatController(parent)
{
    createEngine(eic_chat::config(), {.chatUpdateId = QStringLiteral("chatContent")});
}

void EICChatViewController::initState(const QString& project)
{
    isConnectPKGChange();
    openConversation(project);
}

void EICChatViewController::isConnectPKGChange()
{
    isConnectPKG = false; // nothing is saved: the project's own setting stays
    update({QStringLiteral("expertView")});
}

void EICChatViewController::takeProjectInfo(const ProjectInfoModal& record)
{
    // The record is only logged: isConnectPKG is not taken from it, so the cleared flag stays.
    spdlog::debug("知识库面板项目：{}", record.toJson().dump());
}

QCoro::Task<bool> EICChatViewController::resetChat()
{
    return deleteConversation(&FileWriteAPI::resetKgChat, Json{{"project_id", projectId}});
}
