/*
 * Turns incoming call signals into events and controls the ring sound. Each signal handler pairs
 * its arguments with a fixed CallState and adds them to callEventSubject, leaving the ring player
 * untouched.
 */
#include "velmora_live.h"

#include "devices/ring_player.h"

VelmoraLive::VelmoraLive()
    : m_ringPlayer(std::make_unique<QtRingPlayer>())
{
}

// Defined here because destroying the unique_ptr needs the complete RingPlayer type, which the
// header only declares.
VelmoraLive::~VelmoraLive() = default;

void VelmoraLive::setRingPlayer(std::unique_ptr<RingPlayer> player)
{
    // The previous player is destroyed here. The new one must not be null, since the sound methods
    // dereference it directly.
    m_ringPlayer = std::move(player);
}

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

void VelmoraLive::_playSound()
{
    // A repeated call leaves the current ring running.
    if (m_ringPlayer->isPlaying())
        return;
    m_ringPlayer->setSource(QUrl(QStringLiteral("qrc:/velmora_common/") + QLatin1String(kRingAsset)));
    m_ringPlayer->setLoopsInfinite();
    m_ringPlayer->setVolume(1.0);
    m_ringPlayer->play();
}

void VelmoraLive::_stopSound()
{
    if (m_ringPlayer->isPlaying())
        m_ringPlayer->stop();
}
