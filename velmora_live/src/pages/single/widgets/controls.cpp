/*
 * Lays the call's buttons, the peer's details and the duration over the video, and turns taps into
 * page callbacks or room calls. showState() takes each state from the page's stream, reports it
 * back and calls rebuild(), which derives texts, icons and visibility from the members and ends in
 * relayout() for the positions. The room and the own participant arrive later through roomStream;
 * until then the camera buttons are hidden and microphone or speaker taps change only the recorded
 * choice. Microphone and speaker switches go through a queue each.
 */
#include "pages/single/widgets/controls.h"

#include "framework/plain_label.h"
#include "pages/single/widgets/call_state.h"
#include "utils/im_utils.h"
#include "utils/live_utils.h"
#include "utils/serial_queue.h"
#include "widgets/avatar_view.h"
#include "widgets/image_view.h"
#include "widgets/live_button.h"
#include "widgets/live_loading_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kControlIconSize = 30;
constexpr int kControlsSideMargin = 16;
constexpr int kControlsTopMargin = 7;
constexpr int kDetailsTop = 166;
constexpr int kDetailsAvatarSize = 70;
// Both bottom values are the distance from the view's lower edge to the lower edge of the item.
constexpr int kButtonRowBottom = 32;
constexpr int kDurationBottom = 156;

// Positions in m_buttons. The order must match the list built in the constructor, because
// rebuild() picks buttons by these indexes.
enum ControlsButtonIndex {
    kMicrophoneButton,
    kCancelButton,
    kHangUpButton,
    kSpeakerButton,
    kRejectButton,
    kPickUpButton
};

QLabel* controlsLabel(const QString& style, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    // With plain text, a name that contains markup appears as typed instead of being rendered.
    label->setTextFormat(Qt::PlainText); // the peer's name
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// Members are initialised in the order of their declaration, so m_cameraButtons and m_details must
// be declared before the widgets that take them as parent.
ControlsView::ControlsView(ControlsInputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_callState(m_inputs.initState)
    , m_microphoneLock(new SerialQueue(this))
    , m_speakerLock(new SerialQueue(this))
    , m_minimise(new velmora_common::ImageView(
          QStringLiteral("assets/images/ic_live_close.webp"), kControlIconSize, kControlIconSize, std::nullopt, 1,
          [this] { m_inputs.onTapMinimize(); }, this))
    , m_cameraButtons(new QWidget(this))
    , m_switchCamera(new velmora_common::ImageView(
          QStringLiteral("assets/images/ic_live_switch_camera.webp"), kControlIconSize, kControlIconSize, std::nullopt,
          1, [this] { _toggleCamera(); }, m_cameraButtons))
    , m_details(new QWidget(this))
    , m_name(controlsLabel(QStringLiteral("color: white; font-size: 20px; font-weight: 500;"), m_details))
    , m_hint(controlsLabel(QStringLiteral("color: rgba(255, 255, 255, 179); font-size: 17px;"), m_details))
    , m_duration(controlsLabel(QStringLiteral("color: rgba(255, 255, 255, 179); font-size: 17px;"), this))
    , m_loading(new LiveLoadingView(this))
{
    // Lets the video beneath show through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_buttons = {LiveButton::microphone(
                     m_enabledMicrophone, [this] { _toggleAudio(); }, this),
        LiveButton::cancel([this] { m_inputs.onTapCancel(); }, this),
        LiveButton::hungUp([this] { m_inputs.onTapHangup(true); }, this),
        LiveButton::speaker(
            m_enabledSpeaker, [this] { _toggleSpeaker(); }, this),
        LiveButton::reject([this] { m_inputs.onTapReject(); }, this),
        LiveButton::pickUp([this] { m_inputs.onTapPickup(); }, this)};
    m_minimise->setFixedSize(kControlIconSize, kControlIconSize);
    m_switchCamera->setFixedSize(kControlIconSize, kControlIconSize);

    // Show the first state, then follow the page's states and rooms.
    showState(m_inputs.initState);
    if (m_inputs.callStateStream)
        m_stateSubscription = m_inputs.callStateStream->listen(this, [this](CallState state) { showState(state); });
    if (m_inputs.roomStream)
        m_roomSubscription = m_inputs.roomStream->listen(this, [this](CallRoom* room) {
            // Takes the first room that already has an own participant. Reports that come too
            // early are skipped, and later ones are ignored once m_participant is set.
            if (!room || m_participant || !room->localParticipant())
                return;
            // Borrowed: the room belongs to the page.
            m_room = room;
            m_participant = room->localParticipant();
            // Changes of the participant, such as the camera going on or off, reach the icons
            // through this rebuild.
            m_participantChanged = connect(m_participant, &CallParticipant::changed, this, [this] { rebuild(); });
            rebuild();
        });
    setUserInfo(m_inputs.userInfo);
}

ControlsView::~ControlsView()
{
    // The callbacks capture `this`, so they are cut off before the members go.
    m_stateSubscription.cancel();
    m_roomSubscription.cancel();
    disconnect(m_participantChanged);
}

void ControlsView::setUserInfo(const std::optional<UserInfo>& userInfo)
{
    m_inputs.userInfo = userInfo;
    // Called from each redraw() of the page; the avatar is made anew every time, and without user
    // info there is none.
    delete m_avatar;
    m_avatar = nullptr;
    if (userInfo) {
        m_avatar = new velmora_common::AvatarView({.width = kDetailsAvatarSize,
                                                      .height = kDetailsAvatarSize,
                                                      .url = userInfo->faceURL,
                                                      .text = LiveUtils::displayName(userInfo)},
            m_details);
        m_avatar->show();
    }
    rebuild();
}

void ControlsView::showState(CallState state)
{
    // Reported before the own rebuild, so the page's state and the small window are up to date
    // first.
    if (m_inputs.onCallStateChanged)
        m_inputs.onCallStateChanged(state);
    m_callState = state;
    // Starts once, at the first `calling`; a repeated `calling` keeps the running count. Without a
    // ticker factory the duration stays empty.
    if (state == CallState::calling && !m_callingTimer && m_inputs.createTicker) {
        m_callingTimer = m_inputs.createTicker();
        connect(m_callingTimer.get(), &CallTicker::tick, this, [this] { onTick(); });
        m_callingTimer->start();
    }
    rebuild();
}

void ControlsView::onTick()
{
    // Counts ticks instead of reading a clock: 65 ticks are taken as 65 seconds.
    ++m_callingSeconds;
    m_durationText = velmora_common::IMUtils::seconds2HMS(m_callingSeconds, true);
    rebuild();
}

void ControlsView::_toggleAudio()
{
    m_microphoneLock->run([this]() -> QCoro::Task<void> {
        // Flipped inside the queued task, not at the tap, so that two quick taps give off and then
        // on, each with its own room call.
        m_enabledMicrophone = !m_enabledMicrophone;
        m_inputs.onChangedMicStatus(m_enabledMicrophone);
        // Before the room is known the choice is only recorded and reported to the page.
        if (m_room && m_participant)
            co_await m_room->setMicrophoneEnabled(m_enabledMicrophone);
    });
}

void ControlsView::_toggleSpeaker()
{
    m_speakerLock->run([this]() -> QCoro::Task<void> {
        // The view may be deleted while the room call is pending; rebuild() runs only if it still
        // exists.
        QPointer<ControlsView> self(this);
        m_enabledSpeaker = !m_enabledSpeaker;
        if (m_room)
            co_await m_room->setSpeakerphoneOn(m_enabledSpeaker);
        if (self)
            rebuild();
    });
}

QCoro::Task<void> ControlsView::_enableVideo()
{
    if (!m_room || !m_participant)
        co_return;
    // A failure needs no undoing here, since rebuild() reads the camera's state from the room and
    // not from a flag of this view.
    try {
        co_await m_room->setCameraEnabled(true, CameraCaptureOptions{});
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> ControlsView::_disableVideo()
{
    if (!m_room || !m_participant)
        co_return;
    try {
        co_await m_room->setCameraEnabled(false);
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> ControlsView::_toggleCamera()
{
    if (!m_room || !m_participant)
        co_return;
    // Works on the first video publication; with none, or one without a track yet, the tap does
    // nothing.
    const QList<TrackPublication> publications = m_participant->videoTrackPublications();
    if (publications.isEmpty() || !publications.first().track)
        co_return;
    try {
        co_await m_room->switchCamera(publications.first().track);
    } catch (const std::exception&) {
    }
}

bool ControlsView::isSwitching() const
{
    // True while either queue still has a switch to finish.
    return !m_microphoneLock->isIdle() || !m_speakerLock->isIdle();
}

void ControlsView::rebuild()
{
    const bool video = m_inputs.callType == CallType::video;
    const bool calling = m_callState == CallState::calling;

    // Camera buttons: once the own participant is known, for video calls.
    m_cameraButtons->setVisible(m_participant && video);
    if (m_participant && video) {
        const bool cameraOn = m_room && m_room->isCameraEnabled();
        const QString icon = cameraOn ? QStringLiteral("assets/images/ic_live_camera_off.webp")
                                      : QStringLiteral("assets/images/ic_live_camera_on.webp");
        // The button is replaced only when its icon changes. Its tap action captures cameraOn, so
        // icon and action always change together.
        if (!m_cameraToggle || m_cameraToggle->name() != icon) {
            // The old button may be the one being tapped.
            if (m_cameraToggle) {
                m_cameraToggle->hide();
                m_cameraToggle->deleteLater();
            }
            m_cameraToggle = new velmora_common::ImageView(
                icon, kControlIconSize, kControlIconSize, std::nullopt, 1,
                [this, cameraOn] { cameraOn ? _disableVideo() : _enableVideo(); }, m_cameraButtons);
            m_cameraToggle->setFixedSize(kControlIconSize, kControlIconSize);
            // Needed because the parent may already be visible.
            m_cameraToggle->show();
        }
    }

    // A running video call hides the details to leave the picture free; a voice call keeps them,
    // as its duration appears in the hint.
    m_details->setVisible(m_inputs.userInfo.has_value() && !(video && calling));
    m_name->setText(LiveUtils::displayName(m_inputs.userInfo));
    // The full text is kept beside the label because relayout() shortens what is displayed; a
    // wider view can then show more of it again.
    m_hint->setProperty("fullText", CallStateTexts::hint(m_callState, m_inputs.callType, m_durationText));

    m_buttons[kMicrophoneButton]->setIcon(LiveButton::microphoneIcon(m_enabledMicrophone));
    m_buttons[kSpeakerButton]->setIcon(LiveButton::speakerIcon(m_enabledSpeaker));
    QList<int> shown;
    switch (m_callState) {
    case CallState::call:
    case CallState::connecting:
        shown = {kMicrophoneButton, kCancelButton, kSpeakerButton};
        break;
    case CallState::beCalled:
        shown = {kRejectButton, kPickUpButton};
        break;
    case CallState::calling:
        shown = {kMicrophoneButton, kHangUpButton, kSpeakerButton};
        break;
    default:
        // Other states leave the list empty, which hides all the buttons.
        break;
    }
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setVisible(shown.contains(i));

    m_duration->setText(m_durationText);
    m_duration->setVisible(video && calling);
    m_loading->setVisible(m_callState == CallState::connecting);
    // Comes last because the positions depend on the visibility and texts set above.
    relayout();
}

void ControlsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ControlsView::relayout()
{
    const int w = width();
    const int h = height();
    m_minimise->move(kControlsSideMargin, kControlsTopMargin);
    // Room for two icons with 16 between them: 2 * 30 + 16 = 76. In a view 400 wide the box starts
    // at 400 - 16 - 76 = 308, with the second icon 46 into it.
    m_cameraButtons->setGeometry(w - kControlsSideMargin - (2 * kControlIconSize + 16), kControlsTopMargin,
        2 * kControlIconSize + 16, kControlIconSize);
    if (m_cameraToggle)
        m_cameraToggle->move(0, 0);
    m_switchCamera->move(kControlIconSize + 16, 0);

    // The peer's details: avatar, 10, name, 10, hint.
    const int nameHeight = m_name->sizeHint().height();
    const int hintHeight = m_hint->sizeHint().height();
    int y = 0;
    // Without an avatar the name moves up to the top of the details.
    if (m_avatar) {
        m_avatar->setGeometry((w - kDetailsAvatarSize) / 2, 0, kDetailsAvatarSize, kDetailsAvatarSize);
        y = kDetailsAvatarSize + 10;
    }
    m_name->setGeometry(0, y, w, nameHeight);
    y += nameHeight + 10;
    const QString hint = m_hint->property("fullText").toString();
    // Leaves 12 on either side; qMax keeps the width from going negative while the view is still
    // very narrow.
    m_hint->setText(m_hint->fontMetrics().elidedText(hint, Qt::ElideRight, qMax(0, w - 24)));
    m_hint->setGeometry(12, y, qMax(0, w - 24), hintHeight);
    m_details->setGeometry(0, kDetailsTop, w, y + hintHeight);

    // The call buttons, spread evenly across the width.
    QList<LiveButton*> visible;
    for (LiveButton* button : m_buttons) {
        // isHidden() tells whether the button itself was hidden, so the row is also right before
        // the page is on screen.
        if (!button->isHidden())
            visible << button;
    }
    const int rowHeight = visible.isEmpty() ? 0 : visible.first()->sizeHint().height();
    // Spreads the free width over one gap more than there are buttons: three buttons 60 wide in
    // 400 would give (400 - 180) / 4 = 55. With no buttons the divisor is 1.
    const int gap = (w - int(visible.size()) * LiveButton::kWidth) / (int(visible.size()) + 1);
    for (int i = 0; i < visible.size(); ++i)
        visible[i]->setGeometry(
            gap + i * (LiveButton::kWidth + gap), h - kButtonRowBottom - rowHeight, LiveButton::kWidth, rowHeight);

    const int durationHeight = m_duration->sizeHint().height();
    m_duration->setGeometry(0, h - kDurationBottom - durationHeight, w, durationHeight);
    m_loading->setGeometry((w - LiveLoadingView::kSize) / 2, (h - LiveLoadingView::kSize) / 2, LiveLoadingView::kSize,
        LiveLoadingView::kSize);
}

QStringList ControlsView::buttonCaptions() const
{
    // Only shown buttons are listed, in the order of m_buttons.
    QStringList captions;
    for (LiveButton* button : m_buttons) {
        if (!button->isHidden())
            captions << button->text();
    }
    return captions;
}

LiveButton* ControlsView::button(const QString& caption) const
{
    for (LiveButton* button : m_buttons) {
        // A hidden button with the same caption is passed over; if none matches, the result is
        // null.
        if (!button->isHidden() && button->text() == caption)
            return button;
    }
    return nullptr;
}

QString ControlsView::hintText() const
{
    // The whole hint, even when the label shows it shortened.
    return m_hint->property("fullText").toString();
}

QString ControlsView::nameText() const
{
    return m_name->text();
}

bool ControlsView::detailsVisible() const
{
    // Reflects the widget's own flag, whether or not the page is on screen.
    return !m_details->isHidden();
}

bool ControlsView::durationVisible() const
{
    return !m_duration->isHidden();
}

bool ControlsView::cameraButtonsVisible() const
{
    return !m_cameraButtons->isHidden();
}

bool ControlsView::loadingVisible() const
{
    return !m_loading->isHidden();
}

QWidget* ControlsView::minimiseButton() const
{
    return m_minimise;
}

QWidget* ControlsView::cameraButton() const
{
    // Null until rebuild() has run with the own participant in a video call. The pointer changes
    // with the icon, so it should not be kept.
    return m_cameraToggle;
}

QWidget* ControlsView::switchCameraButton() const
{
    return m_switchCamera;
}
