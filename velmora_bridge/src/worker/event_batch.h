// The events the worker has decoded and not yet posted: they go to the UI thread together, in
// order, as one message (EventList), so that events that arrive together cost the UI thread one
// queued call. Posted once the worker has handled what arrived with them, before any answer to a
// request (which must not overtake them), and whenever kMaxEvents have gathered. Worker thread.
#pragma once

#include "protocol/port_model.h"

#include <utility>
#include <vector>

class EventBatch {
public:
    static constexpr size_t kMaxEvents = 256;

    explicit EventBatch(SendPort uiPort)
        : uiPort_(uiPort)
    {
    }

    void add(PortModel event)
    {
        events_.push_back(std::move(event));
        if (events_.size() >= kMaxEvents)
            flush();
    }

    void flush()
    {
        if (events_.empty())
            return;
        uiPort_.send(std::exchange(events_, {}));
    }

private:
    SendPort uiPort_;
    EventList events_;
};
