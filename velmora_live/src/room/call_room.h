// The media room a call joins: participants with their video, the own camera and microphone, and
// the room's events. Created by the call page for one call and owned by it until its teardown.
#pragma once

#include "room/room_options.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

// A failure of the room with the media layer's code ("1302": the user may not be called).
class CallRoomError : public std::runtime_error {
public:
    CallRoomError(QString code, const QString& message)
        : std::runtime_error(message.toStdString())
        , code(std::move(code))
    {
    }
    QString code;
};

// One participant's video; `changed` on a new picture and when the muted flag changes.
class VideoTrack : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QImage frame() const = 0;
    virtual bool isMuted() const = 0;

signals:
    void changed();
};

struct TrackPublication {
    enum class Kind { audio, video };
    enum class Source { camera, microphone, screenShare };
    Kind kind = Kind::video;
    Source source = Source::camera;
    QPointer<VideoTrack> track; // may be absent
};

// The own participant or a remote one; `changed` whenever its tracks or their state change.
class CallParticipant : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString identity() const = 0;
    virtual QString name() const = 0;
    virtual bool isLocal() const = 0;
    virtual QList<TrackPublication> videoTrackPublications() const = 0;

signals:
    void changed();
};

// The typed room events, delivered until the listener is disposed.
class RoomEventListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void disconnected(const QString& reason);
    void localTrackPublished();
    void localTrackUnpublished();
    void participantConnected(CallParticipant* participant);
    void participantDisconnected(CallParticipant* participant);
    void dataReceived(const QByteArray& data);
};

class CallRoom : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The room's event listener (owned by the room).
    virtual RoomEventListener* createListener() = 0;
    // Completes when joined; fails with CallRoomError.
    virtual QCoro::Task<void> connectRoom(QString url, QString token, RoomOptions options) = 0;
    // Called on every change of the room until removed.
    virtual void addChangeListener(std::function<void()> onChange) = 0;
    virtual void removeChangeListener() = 0;

    virtual CallParticipant* localParticipant() const = 0;
    // In the room's order.
    virtual QList<CallParticipant*> remoteParticipants() const = 0;

    // The own devices; a failure is a CallRoomError.
    virtual QCoro::Task<void> setCameraEnabled(bool enabled, CameraCaptureOptions options = {}) = 0;
    virtual bool isCameraEnabled() const = 0;
    virtual QCoro::Task<void> setMicrophoneEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> setSpeakerphoneOn(bool on) = 0;
    virtual QCoro::Task<void> switchCamera(VideoTrack* track) = 0;

    // Teardown.
    virtual QCoro::Task<void> disposeListener() = 0;
    virtual QCoro::Task<void> disposeParticipant(CallParticipant* participant) = 0;
    virtual QCoro::Task<void> disconnectRoom() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};
