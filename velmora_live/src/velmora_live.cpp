#include "velmora_live.h"

void VelmoraLive::receiveNewInvitation(const SignalingInfo& signaling, const QString& senderID)
{
    callEventSubject.add({CallState::beCalled, signaling, senderID});
}

void VelmoraLive::inviteeAccepted(const SignalingInfo& signaling, const QString& senderID)
{
    callEventSubject.add({CallState::beAccepted, signaling, senderID});
}

void VelmoraLive::inviteeRejected(const SignalingInfo& signaling, const QString& senderID)
{
    callEventSubject.add({CallState::beRejected, signaling, senderID});
}

void VelmoraLive::invitationCancelled(const SignalingInfo& signaling, const QString& senderID)
{
    callEventSubject.add({CallState::beCanceled, signaling, senderID});
}

void VelmoraLive::beHangup(const SignalingInfo& signaling, const QString& senderID)
{
    callEventSubject.add({CallState::beHangup, signaling, senderID});
}
