// The events the worker has decoded and not yet posted: they go to the UI thread together, in
// order, as one message (EventList), so that a burst of events costs the UI thread a few queued
// calls instead of one each. A batch goes at once before any answer to a request (which must not
// overtake the events before it, flush) and whenever kMaxEvents have gathered; when the worker
// has handled what had arrived (release), it goes at once unless the last one went less than
// `hold` ago. Worker thread.
#pragma once

#include "protocol/port_model.h"

#include <chrono>

class EventBatch {
public:
    static constexpr size_t kMaxEvents = 256;

    EventBatch(SendPort uiPort, std::chrono::milliseconds hold);

    void add(PortModel event);
    // Posts the gathered events now.
    void flush();
    // Posts the gathered events if the last batch went `hold` ago or more and returns zero;
    // otherwise keeps them and returns how long until they are due (the caller flushes then).
    std::chrono::milliseconds release();

private:
    using Clock = std::chrono::steady_clock;

    SendPort uiPort_;
    std::chrono::milliseconds hold_;
    EventList events_;
    Clock::time_point lastPost_;
};
