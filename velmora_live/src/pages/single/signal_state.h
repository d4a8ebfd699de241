// The call page in general: its inputs (SignalView) and its state and behaviour (SignalState):
// the signals of its own call, dialling, the page states, the controls' actions, minimising into
// the small window and moving it, and the layout of the videos and controls. The room itself is
// the concrete page's (SingleRoomView). Shown and removed by the call client.
#pragma once

#include "framework/subject.h"
#include "live_callbacks.h"
#include "live_devices.h"
#include "live_types.h"
#include "pages/single/widgets/participant.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

class ControlsView;
class QPropertyAnimation;
class SmallWindowView;

struct SignalView {
    CallType callType = CallType::audio;
    CallState initState = CallState::call;
    std::optional<QString> roomID; // known before dialling: the invitation's room
    QString userID; // the peer
    PublishSubject<CallEvent>* stream = nullptr;
    LiveCallbacks callbacks;
    LiveDevices devices;
};

class SignalState : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal callScale READ callScale WRITE setCallScale)
public:
    static constexpr int kAnimationMs = 200;
    static constexpr QPointF kInitialMoveAlign{0.9, -0.9};

    ~SignalState() override;

    // Start of the page: listens to its call's signals, looks the peer up and dials.
    void initState();
    // End of the page (idempotent): the room's teardown starts, the signals stop.
    virtual void dispose();

    // The controls' actions.
    QCoro::Task<void> onTapCancel();
    QCoro::Task<void> onTapHangup(bool sendSignal);
    QCoro::Task<void> onTapPickup();
    QCoro::Task<void> onTapReject();
    void onTapMinimize();
    void onTapMaximize();
    // A drag of the small window to the pointer's global position.
    void onMoveSmallWindow(QPointF globalPosition);
    void onChangedMicStatus(bool on);
    // A tap on the small picture: the peer's and the own video change places.
    void onTapSmallVideo();

    // The room's reports.
    void onParticipantConnected();
    void onParticipantDisconnected();

    const SignalView& view() const { return m_view; }
    CallState callState() const { return m_callState; }
    const std::optional<QString>& roomID() const { return m_roomID; }
    const std::optional<UserInfo>& userInfo() const { return m_userInfo; }
    bool minimize() const { return m_minimize; }
    bool enabledMicrophone() const { return m_enabledMicrophone; }
    QPointF moveAlign() const { return m_moveAlign; }
    bool remoteIsMain() const { return m_remoteIsMain; }
    const std::optional<ParticipantTrack>& localParticipantTrack() const { return m_localParticipantTrack; }
    const std::optional<ParticipantTrack>& remoteParticipantTrack() const { return m_remoteParticipantTrack; }
    ControlsView* controls() const { return m_controls; }
    SmallWindowView* smallWindow() const { return m_smallWindow; }
    ParticipantWidget* mainVideo() const { return m_mainVideo; }
    ParticipantWidget* smallVideo() const { return m_smallVideo; }
    QWidget* callView() const { return m_callView; }
    bool isDisposed() const { return m_disposed; }

    qreal callScale() const { return m_callScale; }
    void setCallScale(qreal scale);

protected:
    explicit SignalState(SignalView view, QWidget* parent = nullptr);

    // Joins the room with `certificate`.
    virtual QCoro::Task<void> connect() = 0;
    // The room holds another participant.
    virtual bool existParticipants() const = 0;

    // Ends a call whose credentials could not be had.
    QCoro::Task<void> endUndialled();
    // Redraws the videos, the small window and the controls' peer.
    void redraw();

    void resizeEvent(QResizeEvent* event) override;

    SignalView m_view;
    BehaviorSubject<CallState> callStateSubject;
    PublishSubject<CallRoom*> roomSubject;
    velmora_common::SignalingCertificate certificate;
    std::optional<ParticipantTrack> m_remoteParticipantTrack;
    std::optional<ParticipantTrack> m_localParticipantTrack;

private:
    QCoro::Task<void> onDail();
    QCoro::Task<void> syncUserInfo();
    void onSignal(const CallEvent& event);
    void layoutCallView();
    void placeVideo(ParticipantWidget*& slot, const std::optional<ParticipantTrack>& track, QWidget* below);
    QRectF smallWindowRect() const;
    void finishScale();

    CallState m_callState;
    std::optional<QString> m_roomID;
    std::optional<UserInfo> m_userInfo;
    Subscription signalSubscription;
    bool m_minimize = false;
    bool m_enabledMicrophone = true;
    QPointF m_moveAlign = kInitialMoveAlign;
    bool m_remoteIsMain = true;
    bool m_disposed = false;
    qreal m_callScale = 1;

    QWidget* m_callView;
    ParticipantWidget* m_mainVideo = nullptr;
    ParticipantWidget* m_smallVideo = nullptr;
    QWidget* m_smallVideoFrame;
    ControlsView* m_controls;
    SmallWindowView* m_smallWindow;
    QPropertyAnimation* m_scaleAnimation;
    QPropertyAnimation* m_fadeAnimation;
};
