/*
 * Keeps one catch-all WebSocket handler for this logic, which passes events to the expert router,
 * and removes it on close.
 */
#include "pages/ucenter/experts_set/experts_set_logic.h"

#include "pages/ucenter/experts_set/expert_socket_router.h"
#include "utils/socket/websocket_client.h"

void ExpertsSetLogic::sktOnAny()
{
    WebsocketClient& socket = WebsocketClient::instance();
    // Dropped first so that a repeated install does not route an event twice.
    socket.offAny(this);
    socket.onAny(this, [this](const QString& event, const nlohmann::ordered_json& data) {
        expert_socket_router::route(event, data, "expert_id", editedExpertId);
    });
}

void ExpertsSetLogic::onClose()
{
    WebsocketClient::instance().offAny(this);
}
