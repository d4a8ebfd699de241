// The IM event table, one row per event name: how the worker decodes the event's data text
// and which listener operation the UI thread calls with the result. Names not in the table
// pass unchanged and reach no listener.
#pragma once

#include "protocol/port_model.h"

// Worker: replaces the event's data text by the record(s) the table names for the event
// (PortModel::record); throws JsonReadError when the data cannot be decoded so.
void decodeEvent(PortModel& event);

// UI thread: calls the event's listener operation on every registered listener.
void listenEvent(const PortModel& event);
