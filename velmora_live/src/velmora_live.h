// The call handling that the IM session controller carries: places one-to-one calls through the
// call client, sends the invitation, cancel and hang-up signals as IM custom messages, rings
// while the page waits for the peer, and turns each received call signal into one CallEvent on
// the call-event stream, with the id of the user who sent it.
#pragma once

#include "framework/subject.h"
#include "live_callbacks.h"
#include "live_client.h"
#include "live_types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class RingPlayer;

class VelmoraLive {
public:
    static constexpr const char* kRingAsset = "assets/audio/live_ring.wav";

    VelmoraLive();
    virtual ~VelmoraLive();

    PublishSubject<CallEvent> callEventSubject;
    // Where the call page shows; the top-level window when not set.
    std::function<LiveOverlayContext()> overlayContext;

    void setRingPlayer(std::unique_ptr<RingPlayer> player);
    RingPlayer& ringPlayer() { return *m_ringPlayer; }

    // Opens the call page for a call to the first invitee; nothing is sent until it dials.
    void call(CallObj callObj, CallType callType, const QStringList& inviteeUserIDList);
    // Whether a call page is open.
    bool isBusy() const;

    // Sends the invitation (200) to the first invitee and yields the room credentials.
    QCoro::Task<velmora_common::SignalingCertificate> onDialSingle(SignalingInfo info);
    // Sends 203; always true.
    QCoro::Task<bool> onTapCancel(SignalingInfo info);
    // Sends 204 when `sendSignal`; stops the ring.
    QCoro::Task<void> onTapHangup(SignalingInfo info, bool sendSignal);
    void _playSound();
    void _stopSound();
    void onError(std::exception_ptr error);
    void onBusyLine();
    QCoro::Task<std::optional<UserInfo>> onSyncUserInfo(QString userID);

    void receiveNewInvitation(const SignalingInfo& signaling, const QString& senderID);
    void inviteeAccepted(const SignalingInfo& signaling, const QString& senderID);
    void inviteeRejected(const SignalingInfo& signaling, const QString& senderID);
    void invitationCancelled(const SignalingInfo& signaling, const QString& senderID);
    void beHangup(const SignalingInfo& signaling, const QString& senderID);

private:
    // Creates the signal message (awaited) and sends it without waiting; a failed send is dropped.
    QCoro::Task<void> sendSignal(int code, SignalingInfo info, QString recipient);
    LiveCallbacks callbacksFor(const SignalingInfo& info);

    std::unique_ptr<RingPlayer> m_ringPlayer;
};
