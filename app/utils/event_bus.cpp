/*
 * Holds the single bus, created at the first call.
 */
#include "utils/event_bus.h"

EventBus& eventBus()
{
    static EventBus bus;
    return bus;
}
