/*
 * Connects a logic to the WebSocket and passes frames to the expert router, with editedExpertId
 * read afresh for each frame.
 */
#include "pages/ucenter/experts_set/expert_socket_logic.h"

#include "pages/ucenter/experts_set/expert_socket_router.h"
#include "utils/socket/websocket_client.h"

ExpertSocketLogic::ExpertSocketLogic(const char* idKey)
    : m_idKey(idKey)
{
}

void ExpertSocketLogic::sktOnAny()
{
    WebsocketClient& socket = WebsocketClient::instance();
    // Without this, repeated calls could route each frame more than once.
    socket.offAny(this);
    socket.onAny(this, [this](const QString& event, const Json& data) {
        expert_socket_router::route(event, data, m_idKey, editedExpertId);
    });
}

void ExpertSocketLogic::onClose()
{
    WebsocketClient::instance().offAny(this);
}
