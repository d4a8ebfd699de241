// The UI-side dispatch of the events the IM worker forwards: one row per event name, calling
// one listener operation on every registered listener.
#pragma once

#include "protocol/port_model.h"

void listenEvent(const PortModel& event);
