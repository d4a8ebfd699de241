// The call page's controls: the peer's avatar, name and state hint, the call timer, minimise, the
// camera buttons of a video call and the row of call buttons; switches the own microphone,
// speaker and camera. Owned by the call page.
#pragma once

#include "framework/subject.h"
#include "live_types.h"
#include "models/user_info.h"
#include "room/call_room.h"
#include "utils/call_ticker.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class LiveButton;
class LiveLoadingView;
class QLabel;
class SerialQueue;
namespace velmora_common {
class AvatarView;
class ImageView;
} // namespace velmora_common

// The streams are raw pointers, so this struct does not keep them alive: whoever fills it must see
// that they outlast their use. They default to null and the callbacks to empty; calling an empty
// std::function throws std::bad_function_call.
struct ControlsInputs {
    PublishSubject<CallRoom*>* roomStream = nullptr;
    BehaviorSubject<CallState>* callStateStream = nullptr;
    CallState initState = CallState::call;
    CallType callType = CallType::audio;
    std::optional<UserInfo> userInfo;
    std::function<void()> onTapMinimize;
    std::function<void(bool)> onChangedMicStatus;
    std::function<void()> onTapCancel;
    std::function<void(bool sendSignal)> onTapHangup;
    std::function<void()> onTapPickup;
    std::function<void()> onTapReject;
    std::function<void(CallState)> onCallStateChanged;
    // Hands over ownership, which m_callingTimer can hold. Supplying the ticker from outside lets
    // the seconds advance without waiting for a real one-second timer.
    std::function<std::unique_ptr<CallTicker>()> createTicker;
};

class ControlsView : public QWidget {
    Q_OBJECT
public:
    explicit ControlsView(ControlsInputs inputs, QWidget* parent = nullptr);
    ~ControlsView() override;

    void setUserInfo(const std::optional<UserInfo>& userInfo);

    CallState callState() const { return m_callState; }
    // A reference into this view, so copy the text if it must outlive the view or a later change.
    const QString& durationText() const { return m_durationText; }
    bool enabledMicrophone() const { return m_enabledMicrophone; }
    bool enabledSpeaker() const { return m_enabledSpeaker; }
    // Null when no participant is set or the one followed has been deleted, so check it on each
    // use.
    CallParticipant* participant() const { return m_participant; }
    // The captions of the visible call buttons, left to right.
    QStringList buttonCaptions() const;
    LiveButton* button(const QString& caption) const;
    QString hintText() const;
    QString nameText() const;
    bool detailsVisible() const;
    bool durationVisible() const;
    bool cameraButtonsVisible() const;
    bool loadingVisible() const;
    QWidget* minimiseButton() const;
    QWidget* cameraButton() const;
    QWidget* switchCameraButton() const;
    bool isSwitching() const;

    void _toggleAudio();
    void _toggleSpeaker();
    // The camera operations are coroutines, because the room's device calls are awaitable. A QCoro
    // task runs at once up to its first suspension, even when the caller does not await it.
    QCoro::Task<void> _enableVideo();
    QCoro::Task<void> _disableVideo();
    QCoro::Task<void> _toggleCamera();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(CallState state);
    void onTick();
    void rebuild();
    void relayout();

    ControlsInputs m_inputs;
    // Has no initialiser here, so the constructor must set it before callState() is read.
    CallState m_callState;
    std::unique_ptr<CallTicker> m_callingTimer;
    int m_callingSeconds = 0;
    QString m_durationText = QStringLiteral("00:00");
    // Participants and rooms can be deleted while this view lives; LoopbackCallRoom, for one,
    // deletes a remote participant who leaves. QPointer then reads as null instead of dangling.
    QPointer<CallParticipant> m_participant;
    QPointer<CallRoom> m_room;
    bool m_enabledMicrophone = true;
    bool m_enabledSpeaker = true;
    SerialQueue* m_microphoneLock;
    SerialQueue* m_speakerLock;
    Subscription m_stateSubscription;
    Subscription m_roomSubscription;
    // The handle of a single connection, with which that link can be cut without touching other
    // connections to the same participant.
    QMetaObject::Connection m_participantChanged;

    // The widget pointers without an initialiser are indeterminate until the constructor assigns
    // them. m_cameraToggle and m_avatar start as null and can be tested.
    velmora_common::ImageView* m_minimise;
    QWidget* m_cameraButtons;
    velmora_common::ImageView* m_cameraToggle = nullptr;
    velmora_common::ImageView* m_switchCamera;
    QWidget* m_details;
    velmora_common::AvatarView* m_avatar = nullptr;
    QLabel* m_name;
    QLabel* m_hint;
    QLabel* m_duration;
    QList<LiveButton*> m_buttons; // microphone, cancel, hang up, speaker, reject, pick up
    LiveLoadingView* m_loading;
};
