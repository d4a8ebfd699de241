// The client's HTTP requests and IM calls not answered yet. Right after a tap (and the calls it
// queued), a request the tap sent is among them: "nothing was sent" needs no wait for the server.
// For tests linked with the application.
#pragma once

#include "manager/velmora_manager.h"
#include "utils/http/request.h"

#include "await.h"

#include <QNetworkReply>

namespace testing_support {

inline int requestsOnTheirWay()
{
    return Request::instance().requestsRunning();
}

// The requests not answered yet of the HTTP clients that `owner` and its children hold (an upload
// service's, which Request does not count).
inline int requestsOnTheirWay(const QObject& owner)
{
    int running = 0;
    for (const QNetworkReply* reply : owner.findChildren<QNetworkReply*>())
        running += reply->isRunning() ? 1 : 0;
    return running;
}

// Calls to the IM core (through the IM worker) that have no answer yet.
inline int imCallsOnTheirWay()
{
    return VelmoraManager::callsRunning();
}

// Waits until every request the client sent has its answer and what the answers queued has run;
// false on time-out.
[[nodiscard]] inline bool requestsAnswered()
{
    return waitUntil([] {
        deliverQueued();
        return requestsOnTheirWay() == 0;
    });
}

} // namespace testing_support
