// What a call page makes for itself, replaceable as a whole by tests: its media room and the call
// timer's beat. The call client holds the process's choice.
#pragma once

#include "framework/subject.h"
#include "live_types.h"
#include "room/call_room.h"
#include "utils/call_ticker.h"

#include <functional>
#include <memory>

struct LiveDevices {
    // The room of the call `roomID`; `signalStream` carries the call's received signals.
    std::function<std::unique_ptr<CallRoom>(const QString& roomID, PublishSubject<CallEvent>* signalStream)> createRoom;
    std::function<std::unique_ptr<CallTicker>()> createTicker;

    // The loopback room (invitees named through the IM user manager) and a QTimer beat.
    static LiveDevices standard();
};
