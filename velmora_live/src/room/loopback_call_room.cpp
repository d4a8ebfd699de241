/*
 * Simulates a media room in memory and records the operations asked of it. connectRoom creates the
 * own participant and sets m_connected, which lets acceptances from the signal stream admit
 * invitees. Camera changes and remote arrivals or departures first update the participants, then
 * notify the listener if there is one, and last call the change callback through announceChange.
 * The device calls need a completed join, since they work on m_local. Errors thrown in the
 * coroutines reach the caller when it awaits the task.
 */
#include "room/loopback_call_room.h"

#include "room/loopback_tracks.h"

#include <QCoroSignal>
#include <QUrl>

LoopbackCallRoom::LoopbackCallRoom(
    QString roomID, PublishSubject<CallEvent>* signalStream, NameLookup nameOf, QObject* parent)
    : CallRoom(parent)
    , m_roomID(std::move(roomID))
    , m_nameOf(std::move(nameOf))
{
    // Without a stream no invitee joins by itself; participants then come only from
    // addRemoteParticipant.
    if (!signalStream)
        return;
    // An acceptance counts only after the join, for this very room, and from someone not yet in
    // it. A room with an empty id admits nobody, even if the event's room id is empty too.
    m_signals = signalStream->listen(this, [this](const CallEvent& event) {
        if (m_connected && event.state == CallState::beAccepted && !m_roomID.isEmpty()
            && event.data.invitation.roomID == m_roomID && !remote(event.senderID))
            admitInvitee(event.senderID);
    });
}

LoopbackCallRoom::~LoopbackCallRoom()
{
    // Ends the subscription before the members its handler reads are destroyed.
    m_signals.cancel();
}

RoomEventListener* LoopbackCallRoom::createListener()
{
    record(QStringLiteral("createListener"));
    // Repeated calls share one listener until disposeListener, after which a new one is made.
    if (!m_listener)
        m_listener = new RoomEventListener(this);
    return m_listener;
}

QCoro::Task<void> LoopbackCallRoom::connectRoom(QString url, QString, RoomOptions options)
{
    record(QStringLiteral("connect ") + url);
    // The room may be deleted while the join is held, so members may be touched after the wait
    // only if this pointer is still set.
    QPointer<LoopbackCallRoom> self(this);
    if (m_holding)
        co_await qCoro(this, &LoopbackCallRoom::connectReleased);
    if (!self)
        co_return;
    // A scripted failure is used up by one join: it is copied and cleared before the throw, so the
    // next attempt goes through. It also comes before the address check, so it wins over a wrong
    // scheme.
    if (m_connectFailure) {
        const CallRoomError error = *m_connectFailure;
        m_connectFailure.reset();
        throw error;
    }
    if (QUrl(url).scheme() != QLatin1String(kScheme))
        throw CallRoomError(QString(), QStringLiteral("不支持的媒体服务器地址"));
    m_options = options;
    // Created only once every check has passed, so localParticipant() stays null after a failed
    // first join.
    m_local = new LoopbackParticipant(QStringLiteral("local"), QString(), true, this);
    m_connected = true;
}

void LoopbackCallRoom::releaseConnect()
{
    // Cleared before the signal, so a join started by one of its handlers does not wait again.
    m_holding = false;
    emit connectReleased();
}

void LoopbackCallRoom::addChangeListener(std::function<void()> onChange)
{
    record(QStringLiteral("addChangeListener"));
    m_onChange = std::move(onChange);
}

void LoopbackCallRoom::removeChangeListener()
{
    record(QStringLiteral("removeChangeListener"));
    m_onChange = {};
}

CallParticipant* LoopbackCallRoom::localParticipant() const
{
    return m_local;
}

QList<CallParticipant*> LoopbackCallRoom::remoteParticipants() const
{
    return {m_remotes.begin(), m_remotes.end()};
}

QCoro::Task<void> LoopbackCallRoom::setCameraEnabled(bool enabled, CameraCaptureOptions options)
{
    record(enabled ? QStringLiteral("camera on %1x%2@%3 %4 %5")
                         .arg(options.width)
                         .arg(options.height)
                         .arg(options.maxFrameRate)
                         .arg(options.maxBitrate)
                         .arg(options.frontCamera ? QStringLiteral("front") : QStringLiteral("back"))
                   : QStringLiteral("camera off"));
    // m_local is null until a join has succeeded.
    if (!m_local)
        throw CallRoomError(QString(), QStringLiteral("尚未加入房间"));
    // Asking for the present state is recorded but sends no events.
    if (enabled == isCameraEnabled())
        co_return;
    // Falls back to the drawn test picture when the machine has no camera, so switching on always
    // publishes a track. Switching off passes null, which unpublishes it.
    if (enabled && CameraTrack::available())
        m_local->setVideo(new CameraTrack);
    else
        m_local->setVideo(enabled ? new PictureTrack(PictureTrack::testPicture()) : nullptr);
    // Sent after setVideo, so a handler already finds the new track, or its absence, in
    // videoTrackPublications().
    if (m_listener)
        emit enabled ? m_listener->localTrackPublished() : m_listener->localTrackUnpublished();
    announceChange();
}

bool LoopbackCallRoom::isCameraEnabled() const
{
    return m_local && m_local->video();
}

QCoro::Task<void> LoopbackCallRoom::setMicrophoneEnabled(bool enabled)
{
    record(enabled ? QStringLiteral("microphone on") : QStringLiteral("microphone off"));
    if (!m_local)
        throw CallRoomError(QString(), QStringLiteral("尚未加入房间"));
    // Switching on twice keeps the source already open; switching off destroys it.
    if (enabled && !m_microphone)
        m_microphone = std::make_unique<DroppedMicrophone>();
    else if (!enabled)
        m_microphone.reset();
    emit m_local->changed();
    co_return;
}

bool LoopbackCallRoom::isMicrophoneOpen() const
{
    // True from switching on until switching off or disconnectRoom, whether or not a device was
    // found.
    return m_microphone != nullptr;
}

QCoro::Task<void> LoopbackCallRoom::setSpeakerphoneOn(bool on)
{
    record(on ? QStringLiteral("speakerphone on") : QStringLiteral("speakerphone off"));
    co_return;
}

QCoro::Task<void> LoopbackCallRoom::switchCamera(VideoTrack*)
{
    record(QStringLiteral("switchCamera"));
    co_return;
}

QCoro::Task<void> LoopbackCallRoom::disposeListener()
{
    record(QStringLiteral("disposeListener"));
    delete m_listener;
    // Cleared because the other methods test this pointer before emitting.
    m_listener = nullptr;
    co_return;
}

QCoro::Task<void> LoopbackCallRoom::disposeParticipant(CallParticipant* participant)
{
    record(QStringLiteral("disposeParticipant ") + (participant ? participant->identity() : QString()));
    co_return;
}

QCoro::Task<void> LoopbackCallRoom::disconnectRoom()
{
    record(QStringLiteral("disconnect"));
    // Also stops admissions: later acceptances are ignored, and a name lookup still running adds
    // nobody when it ends.
    m_connected = false;
    m_microphone.reset();
    co_return;
}

QCoro::Task<void> LoopbackCallRoom::dispose()
{
    record(QStringLiteral("dispose"));
    co_return;
}

CallParticipant* LoopbackCallRoom::addRemoteParticipant(const QString& identity, const QString& name, bool withVideo)
{
    auto* participant = new LoopbackParticipant(identity, name, false, this);
    // The picture shows the identity when the name is empty, while name() itself stays empty.
    if (withVideo)
        participant->setVideo(new PictureTrack(PictureTrack::namePicture(name.isEmpty() ? identity : name)));
    m_remotes << participant;
    if (m_listener)
        emit m_listener->participantConnected(participant);
    announceChange();
    return participant;
}

void LoopbackCallRoom::removeRemoteParticipant(const QString& identity)
{
    LoopbackParticipant* participant = remote(identity);
    if (!participant)
        return;
    // Taken out of the list before anyone is told, so handlers that read remoteParticipants() no
    // longer see it.
    m_remotes.removeOne(participant);
    if (m_listener)
        emit m_listener->participantDisconnected(participant);
    announceChange();
    // Deferred, because code further up the call stack may still hold the pointer just sent in the
    // signal.
    participant->deleteLater();
}

void LoopbackCallRoom::disconnectWith(const QString& reason)
{
    m_connected = false;
    if (m_listener)
        emit m_listener->disconnected(reason);
}

void LoopbackCallRoom::muteRemoteVideo(const QString& identity, bool muted)
{
    // Unknown identities and participants without video are skipped. A real change travels from
    // the track's changed signal to the participant's; the room's change callback is not called.
    if (LoopbackParticipant* participant = remote(identity))
        if (auto* picture = qobject_cast<PictureTrack*>(participant->video()))
            picture->setMuted(muted);
}

void LoopbackCallRoom::deliverData(const QByteArray& data)
{
    if (m_listener)
        emit m_listener->dataReceived(data);
}

void LoopbackCallRoom::announceChange()
{
    if (m_onChange)
        m_onChange();
}

// Starts from the signal handler, which does not wait for it. A lookup that throws leaves the user
// id as the name, so the invitee still joins.
QCoro::Task<void> LoopbackCallRoom::admitInvitee(QString userID)
{
    QPointer<LoopbackCallRoom> self(this);
    QString name = userID;
    if (m_nameOf) {
        try {
            name = co_await m_nameOf(userID);
        } catch (const std::exception&) {
        }
    }
    // Everything is checked again because the lookup may have suspended: the room may be gone or
    // disconnected, or a second acceptance from the same user may have been admitted first.
    if (self && m_connected && !remote(userID))
        addRemoteParticipant(userID, name.isEmpty() ? userID : name);
}

LoopbackParticipant* LoopbackCallRoom::remote(const QString& identity) const
{
    for (LoopbackParticipant* participant : m_remotes) {
        if (participant->identity() == identity)
            return participant;
    }
    return nullptr;
}
