// The call handling that the IM session controller carries, as far as IM events reach it: each
// call signal becomes one CallEvent on the call-event stream, with the id of the user who sent
// it, so that a call page can accept signals only from the peer of its own call.
#pragma once

#include "framework/subject.h"
#include "models/signaling_info.h"

#include <QString>

enum class CallState { beCalled, beAccepted, beRejected, beCanceled, beHangup };

struct CallEvent {
    CallState state;
    SignalingInfo data;
    QString senderID; // the IM user whose message carried the signal
};

class VelmoraLive {
public:
    PublishSubject<CallEvent> callEventSubject;

    void receiveNewInvitation(const SignalingInfo& signaling, const QString& senderID);
    void inviteeAccepted(const SignalingInfo& signaling, const QString& senderID);
    void inviteeRejected(const SignalingInfo& signaling, const QString& senderID);
    void invitationCancelled(const SignalingInfo& signaling, const QString& senderID);
    void beHangup(const SignalingInfo& signaling, const QString& senderID);
};
