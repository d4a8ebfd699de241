/*
 * Runs the media side of a one-to-one call page. connect() takes the credentials, makes and joins
 * the room, hooks up its events, and publishes camera and microphone after the next frame. Room
 * updates and events lead to _sortParticipants(), which picks the tracks to draw. dispose() hands
 * the room to tearDown(), which finishes without the page; code that resumes after a wait
 * therefore checks that the page still exists and is not disposed.
 */
#include "pages/single/room.h"

#include "framework/frame.h"
#include "utils/im_logger.h"

#include <QScopeGuard>
#include <QStringDecoder>

namespace {

// The first camera publication of `participant` (screen shares left out), as the page shows it.
ParticipantTrack cameraTrackOf(CallParticipant* participant)
{
    // Without a camera publication videoTrack stays null, and the participant is still returned.
    ParticipantTrack track{participant, nullptr, false};
    for (const TrackPublication& publication : participant->videoTrackPublications()) {
        if (publication.kind == TrackPublication::Kind::video
            && publication.source != TrackPublication::Source::screenShare) {
            track.videoTrack = publication.track;
            break;
        }
    }
    return track;
}

} // namespace

SingleRoomView::SingleRoomView(SignalView view, QWidget* parent)
    : SignalState(std::move(view), parent)
{
}

SingleRoomView::~SingleRoomView()
{
    // Named with its class because a virtual call in a destructor does not reach a derived
    // override anyway.
    SingleRoomView::dispose();
}

QCoro::Task<void> SingleRoomView::connect()
{
    const QString serverUrl = certificate.serverUrl.value_or(QString());
    const QString token = certificate.token.value_or(QString());
    const QStringList busy = certificate.busyLineUserIDList.value_or(QStringList());
    if (!busy.isEmpty()) {
        // A copy, so that the callbacks do not depend on the page that onClose() is about to end.
        const LiveCallbacks callbacks = m_view.callbacks;
        callbacks.onBusyLine();
        callbacks.onClose();
        co_return;
    }
    QPointer<SingleRoomView> self(this);
    try {
        if (serverUrl.isEmpty() || token.isEmpty())
            throw CallRoomError(QString(), QStringLiteral("通话凭证不完整"));
        m_room = m_view.devices.createRoom(roomID().value_or(QString()), m_view.stream);
        m_listener = m_room->createListener();
        co_await m_room->connectRoom(serverUrl, token, RoomOptions{});
        // The page may have been closed during the wait. The guarded pointer is tested first,
        // since isDisposed() may not be called on a deleted page.
        if (!self || isDisposed())
            co_return;
        m_room->addChangeListener([this] { _onRoomDidUpdate(); });
        _setUpListeners();
        roomSubject.add(m_room.get());
        _sortParticipants();
        // Checked after _sortParticipants(), which has already called onParticipantConnected() if
        // the peer was in the room.
        if (callState() == CallState::call || callState() == CallState::connecting)
            m_view.callbacks.startRinging();
        framework::runAfterNextFrame(this, [this] { _publish(); });
    } catch (...) {
        if (self && !isDisposed())
            m_view.callbacks.onError(std::current_exception());
    }
}

bool SingleRoomView::existParticipants() const
{
    return m_room && !m_room->remoteParticipants().isEmpty();
}

void SingleRoomView::_setUpListeners()
{
    QObject::connect(m_listener, &RoomEventListener::disconnected, this, [this](const QString& reason) {
        velmora_common::Logger::print(QStringLiteral("Room disconnected: reason => ") + reason);
        // Closing disposes of the page and starts the room's teardown, so it waits until the
        // room's event has returned. The page may end in between, hence the second check.
        framework::runAfterNextFrame(this, [this] {
            if (!isDisposed())
                m_view.callbacks.onClose();
        });
    });
    QObject::connect(m_listener, &RoomEventListener::localTrackPublished, this, [this] { _sortParticipants(); });
    QObject::connect(m_listener, &RoomEventListener::localTrackUnpublished, this, [this] { _sortParticipants(); });
    QObject::connect(m_listener, &RoomEventListener::participantConnected, this, [this] { onParticipantConnected(); });
    QObject::connect(
        m_listener, &RoomEventListener::participantDisconnected, this, [this] { onParticipantDisconnected(); });
    QObject::connect(m_listener, &RoomEventListener::dataReceived, this, [](const QByteArray& data) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(data);
        if (decoder.hasError())
            velmora_common::Logger::print(QStringLiteral("Failed to decode: ") + QStringLiteral("invalid UTF-8"));
        Q_UNUSED(text);
    });
}

void SingleRoomView::_sortParticipants()
{
    if (!m_room || isDisposed())
        return;
    if (CallParticipant* local = m_room->localParticipant())
        m_localParticipantTrack = cameraTrackOf(local);
    const QList<CallParticipant*> remotes = m_room->remoteParticipants();
    if (!remotes.isEmpty())
        m_remoteParticipantTrack = cameraTrackOf(remotes.first());
    // An empty remote list keeps the last track, so once a peer has been seen this runs on every
    // later update too. onParticipantConnected() has to bear being repeated.
    if (m_remoteParticipantTrack)
        onParticipantConnected();
    redraw();
}

void SingleRoomView::_onRoomDidUpdate()
{
    _sortParticipants();
    // Checked again because the hooks called while sorting may end the page, and dispose() leaves
    // m_room null.
    if (!isDisposed())
        roomSubject.add(m_room.get());
}

QCoro::Task<void> SingleRoomView::_publish()
{
    if (!m_room || isDisposed())
        co_return;
    QPointer<SingleRoomView> self(this);
    try {
        // An audio call passes false here. A camera failure is logged and the microphone is still
        // tried, so a video call can go on with sound alone.
        co_await m_room->setCameraEnabled(m_view.callType == CallType::video, CameraCaptureOptions{});
    } catch (const std::exception& error) {
        velmora_common::Logger::print(QStringLiteral("could not publish video: ") + QString::fromUtf8(error.what()));
    }
    if (!self || isDisposed())
        co_return;
    try {
        co_await m_room->setMicrophoneEnabled(enabledMicrophone());
    } catch (const std::exception& error) {
        velmora_common::Logger::print(QStringLiteral("could not publish audio: ") + QString::fromUtf8(error.what()));
    }
}

void SingleRoomView::dispose()
{
    // Both the client's close() and the destructor come here; the second call finds the page
    // disposed and returns.
    if (isDisposed())
        return;
    if (m_room) {
        // Cut off before the teardown, so the disconnection it causes does not come back as
        // another onClose().
        if (m_listener)
            m_listener->disconnect(this);
        tearDown(std::move(m_room));
    }
    m_listener = nullptr;
    SignalState::dispose();
}

// The room goes with the page; its teardown runs to its end on its own, and the room is deleted
// from the event loop (the teardown may start inside one of the room's own events).
QCoro::Task<void> SingleRoomView::tearDown(std::unique_ptr<CallRoom> owned)
{
    CallRoom* room = owned.release();
    // Deletes the room on every way out: a step that throws skips the remaining ones but not this.
    const auto release = qScopeGuard([room] { room->deleteLater(); });
    try {
        // The change listener holds the page by plain pointer, so it is removed before the first
        // wait, after which the page may be gone. From here on the coroutine works with the local
        // room pointer and no page member.
        room->removeChangeListener();
        co_await room->disposeListener();
        const QList<CallParticipant*> remotes = room->remoteParticipants();
        if (!remotes.isEmpty())
            co_await room->disposeParticipant(remotes.first());
        if (CallParticipant* local = room->localParticipant())
            co_await room->disposeParticipant(local);
        co_await room->disconnectRoom();
        co_await room->dispose();
    } catch (const std::exception& error) {
        velmora_common::Logger::print(QStringLiteral("room teardown: ") + QString::fromUtf8(error.what()));
    }
}
