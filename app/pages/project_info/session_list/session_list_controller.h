// The session list page's controller of the project AI workspace. So far only its socket router
// (`sktOnAny`), which the WebSocket's connected hook reinstalls after every reconnection; the page
// and the rest of its state come with the workspace. Owned by the Registry while its route lives.
#pragma once

#include "framework/controller.h"

#include <nlohmann/json.hpp>

class SessionListController : public Controller {
    Q_OBJECT
public:
    // The open project (route argument "project_id").
    QString projectId;

    // Replaces this controller's WebSocket listener with the router below.
    void sktOnAny();

protected:
    void onClose() override;

private:
    // Turns the open project's socket events into bus events.
    void routeSocketFrame(const QString& event, const nlohmann::ordered_json& data) const;
};
