// The call's media type and target, the page and signal states, and one received call signal.
#pragma once

#include "models/signaling_info.h"

#include <QString>

enum class CallType { audio, video };

enum class CallObj { single };

// Page states (call, beCalled, connecting, calling), then the states of received signals.
enum class CallState { call, beCalled, connecting, calling, beAccepted, beRejected, beCanceled, beHangup };

struct CallEvent {
    CallState state;
    SignalingInfo data;
    QString senderID; // the IM user whose message carried the signal
};

// "CallType.audio", "CallObj.single", "CallState.calling".
QString callTypeText(CallType type);
QString callObjText(CallObj obj);
QString callStateText(CallState state);
// "audio" or "video", the invitation's media type.
QString mediaTypeOf(CallType type);
// For the log: the state, the room and the sender only.
QString describe(const CallEvent& event);
