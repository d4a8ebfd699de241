// The worker's handling of one decoded bridge callback: answers waiting requests ("OnSuccess",
// "OnError") and forwards every other event, its data decoded, to the UI thread.
#pragma once

#include "protocol/port_model.h"
#include "worker/method_table.h"

void listenToClass(const PortModel& event, const SendPort& uiPort, SendPortMap& waiting);

// Answer the request filed under the callback's operation id, and remove the entry.
void answerSuccess(const PortModel& model, SendPortMap& waiting);
void answerError(const PortModel& model, SendPortMap& waiting);
