// The stand-in media room: nothing leaves the machine. The own participant publishes the camera
// (or a test picture) and the microphone; the invitee joins room R when its acceptance (201) for
// R arrives on the call signal stream and shows as a picture with its name. Only "loopback:"
// server addresses join. Tests script it (failed or held joins, participants, disconnection,
// muting, data) and read its record of every call, in order.
#pragma once

#include "framework/subject.h"
#include "live_types.h"
#include "room/call_room.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DroppedMicrophone;
class LoopbackParticipant;

class LoopbackCallRoom : public CallRoom {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "loopback";
    // The display name of an invitee who joins.
    using NameLookup = std::function<QCoro::Task<QString>(QString userID)>;

    explicit LoopbackCallRoom(QString roomID, PublishSubject<CallEvent>* signalStream = nullptr, NameLookup nameOf = {},
        QObject* parent = nullptr);
    ~LoopbackCallRoom() override;

    RoomEventListener* createListener() override;
    QCoro::Task<void> connectRoom(QString url, QString token, RoomOptions options) override;
    void addChangeListener(std::function<void()> onChange) override;
    void removeChangeListener() override;
    CallParticipant* localParticipant() const override;
    QList<CallParticipant*> remoteParticipants() const override;
    QCoro::Task<void> setCameraEnabled(bool enabled, CameraCaptureOptions options) override;
    bool isCameraEnabled() const override;
    QCoro::Task<void> setMicrophoneEnabled(bool enabled) override;
    QCoro::Task<void> setSpeakerphoneOn(bool on) override;
    QCoro::Task<void> switchCamera(VideoTrack* track) override;
    QCoro::Task<void> disposeListener() override;
    QCoro::Task<void> disposeParticipant(CallParticipant* participant) override;
    QCoro::Task<void> disconnectRoom() override;
    QCoro::Task<void> dispose() override;

    // What was asked of the room, in order ("connect loopback://demo", "camera on", ...).
    const QStringList& calls() const { return m_calls; }
    const std::optional<RoomOptions>& joinedWith() const { return m_options; }
    bool isMicrophoneOpen() const;

    // Script: the next join fails with `error`; joins wait until released.
    void failConnect(CallRoomError error) { m_connectFailure = std::move(error); }
    void holdConnect() { m_holding = true; }
    void releaseConnect();
    CallParticipant* addRemoteParticipant(const QString& identity, const QString& name, bool withVideo = true);
    void removeRemoteParticipant(const QString& identity);
    void disconnectWith(const QString& reason);
    void muteRemoteVideo(const QString& identity, bool muted);
    void deliverData(const QByteArray& data);

signals:
    void connectReleased();
    // Each call as it is recorded.
    void recorded(const QString& call);

private:
    void record(const QString& call)
    {
        m_calls << call;
        emit recorded(call);
    }
    void announceChange();
    QCoro::Task<void> admitInvitee(QString userID);
    LoopbackParticipant* remote(const QString& identity) const;

    QString m_roomID;
    NameLookup m_nameOf;
    Subscription m_signals;
    QStringList m_calls;
    std::optional<RoomOptions> m_options;
    std::optional<CallRoomError> m_connectFailure;
    bool m_holding = false;
    bool m_connected = false;
    RoomEventListener* m_listener = nullptr;
    std::function<void()> m_onChange;
    LoopbackParticipant* m_local = nullptr;
    QList<LoopbackParticipant*> m_remotes;
    std::unique_ptr<DroppedMicrophone> m_microphone;
};
