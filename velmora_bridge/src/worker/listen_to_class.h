// The worker's handling of one decoded bridge callback: answers waiting requests ("OnSuccess",
// "OnError"; the events gathered before go first) and adds every other event, its data decoded,
// to the batch for the UI thread.
#pragma once

#include "protocol/port_model.h"
#include "worker/event_batch.h"
#include "worker/method_table.h"

void listenToClass(PortModel event, EventBatch& events, SendPortMap& waiting);

// Answer the request filed under the callback's operation id, and remove the entry.
void answerSuccess(const PortModel& model, SendPortMap& waiting);
void answerError(const PortModel& model, SendPortMap& waiting);
