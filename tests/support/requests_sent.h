// The client's HTTP requests not answered yet. Right after a tap (and the calls it queued), a
// request the tap sent is among them: "nothing was sent" needs no wait for the server. For tests
// linked with the application.
#pragma once

#include "utils/http/request.h"

#include "await.h"

namespace testing_support {

inline int requestsOnTheirWay()
{
    return Request::instance().requestsRunning();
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
