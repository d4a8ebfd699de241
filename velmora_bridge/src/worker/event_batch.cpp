/*
 * Gathers events and posts them as one list, when full, on demand or once the hold time has
 * passed.
 */
#include "worker/event_batch.h"

#include <utility>

// Dating the last post one hold back lets the first batch go without waiting.
EventBatch::EventBatch(SendPort uiPort, std::chrono::milliseconds hold)
    : uiPort_(uiPort)
    , hold_(hold)
    , lastPost_(Clock::now() - hold)
{
}

void EventBatch::add(PortModel event)
{
    events_.push_back(std::move(event));
    if (events_.size() >= kMaxEvents)
        flush();
}

void EventBatch::flush()
{
    if (events_.empty())
        return;
    uiPort_.send(std::exchange(events_, {}));
    lastPost_ = Clock::now();
}

std::chrono::milliseconds EventBatch::release()
{
    if (events_.empty())
        return {};
    const auto left = lastPost_ + hold_ - Clock::now();
    if (left <= Clock::duration::zero()) {
        flush();
        return {};
    }
    // Rounded up because zero means nothing is held: 0.3 ms left returns 1, where truncation would
    // return 0 and leave the events without a timer.
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}
