/*
 * Passes socket events to expert_socket_router, with the id of the expert being edited at that
 * moment, from sktOnAny() until onClose().
 */
#include "pages/ucenter/outline_experts_set/outline_experts_set_logic.h"

#include "pages/ucenter/experts_set/expert_socket_router.h"
#include "utils/socket/websocket_client.h"

void OutlineExpertsSetLogic::sktOnAny()
{
    WebsocketClient& socket = WebsocketClient::instance();
    // Drops an earlier handler, so a repeated call does not route events twice.
    socket.offAny(this);
    socket.onAny(this, [this](const QString& event, const nlohmann::ordered_json& data) {
        expert_socket_router::route(event, data, "outline_expert_id", editedExpertId);
    });
}

void OutlineExpertsSetLogic::onClose()
{
    WebsocketClient::instance().offAny(this);
}
