/*
 * Carries one call page from dialling to its close. initState() subscribes to the call's signals
 * and starts the peer lookup and the dialling side by side; the credentials that dialling yields
 * set the room id and lead to connect(). Page states go through callStateSubject to the controls,
 * which report each state they show back through onCallStateChanged, and that report updates
 * m_callState. Changes of tracks, peer or window position end in redraw(), which picks the videos
 * and then lays out the call view. The coroutines can outlive the widget, so they test a QPointer
 * and m_disposed before touching members after a wait.
 */
#include "pages/single/signal_state.h"

#include "pages/single/widgets/controls.h"
#include "utils/im_logger.h"
#include "utils/live_utils.h"
#include "widgets/im_views.h"
#include "widgets/small_window.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QRegion>

namespace {

constexpr QSize kSmallVideoSize{120, 180};
constexpr int kSmallVideoTop = 97;
constexpr int kSmallVideoRight = 12;

// A black area that reports a tap.
class SmallVideoFrame : public QWidget {
public:
    SmallVideoFrame(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background: black;"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt delivers the release to the widget that was pressed even when the pointer has left
        // it, so a press dragged outside does not count as a tap.
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Builds the widgets without starting the call; signals and dialling wait for initState().
SignalState::SignalState(SignalView view, QWidget* parent)
    : QWidget(parent)
    , m_view(std::move(view))
    , m_callState(m_view.initState)
    , m_callView(new QWidget(this))
    , m_smallVideoFrame(new SmallVideoFrame([this] { onTapSmallVideo(); }, m_callView))
    , m_smallWindow(new SmallWindowView(this))
    , m_scaleAnimation(new QPropertyAnimation(this, "callScale", this))
    , m_fadeAnimation(nullptr)
{
    setObjectName(QStringLiteral("callPage"));
    setFocusPolicy(Qt::StrongFocus);
    m_callView->setObjectName(QStringLiteral("callView"));
    m_callView->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the black background off the child widgets, which would otherwise
    // inherit it.
    m_callView->setStyleSheet(QStringLiteral("#callView { background: black; }"));
    m_smallVideoFrame->hide();

    ControlsInputs inputs;
    inputs.roomStream = &roomSubject;
    inputs.callStateStream = &callStateSubject;
    // The controls begin with `call` whatever m_view.initState holds. Their constructor reports
    // that state back, so m_callState is `call` until initState() sets it again.
    inputs.initState = CallState::call;
    inputs.callType = m_view.callType;
    inputs.onTapMinimize = [this] { onTapMinimize(); };
    inputs.onChangedMicStatus = [this](bool on) { onChangedMicStatus(on); };
    inputs.onTapCancel = [this] { onTapCancel(); };
    inputs.onTapHangup = [this](bool sendSignal) { onTapHangup(sendSignal); };
    inputs.onTapPickup = [this] { onTapPickup(); };
    inputs.onTapReject = [this] { onTapReject(); };
    // Already runs while ControlsView is being constructed, so m_smallWindow has to exist before
    // m_controls is created.
    inputs.onCallStateChanged = [this](CallState state) {
        m_callState = state;
        m_smallWindow->setState(state);
    };
    inputs.createTicker = m_view.devices.createTicker;
    m_controls = new ControlsView(std::move(inputs), m_callView);
    // The controls cover the whole call view; without this raise they would lie over the small
    // picture and take its taps.
    m_smallVideoFrame->raise();

    m_smallWindow->hide();
    m_smallWindow->setState(m_callState);
    m_smallWindow->onTapMaximize = [this] { onTapMaximize(); };
    m_smallWindow->onMoveSmallWindow = [this](QPointF position) { onMoveSmallWindow(position); };
    auto* fade = new QGraphicsOpacityEffect(m_smallWindow);
    m_smallWindow->setGraphicsEffect(fade);
    m_fadeAnimation = new QPropertyAnimation(fade, "opacity", this);
    m_fadeAnimation->setDuration(kAnimationMs);
    m_scaleAnimation->setDuration(kAnimationMs);
    // An animation cut short by stop() does not emit finished, so reversing a running one skips
    // finishScale() for the abandoned direction.
    QObject::connect(m_scaleAnimation, &QPropertyAnimation::finished, this, [this] { finishScale(); });
}

SignalState::~SignalState()
{
    // Repeats the essentials of dispose() for a page deleted without it; a virtual call from here
    // would no longer reach the derived class.
    m_disposed = true;
    signalSubscription.cancel();
}

void SignalState::initState()
{
    if (!m_roomID)
        m_roomID = m_view.roomID;
    if (m_roomID && m_view.devices.announceRoom)
        m_view.devices.announceRoom(*m_roomID, m_view.stream);
    m_callState = m_view.initState;
    // Subscribed before onDail() so that signals arriving while the dial is pending are heard. The
    // filter reads m_roomID at each event and so follows the id that dialling brings.
    if (m_view.stream)
        signalSubscription = m_view.stream->listen(this, [this](const CallEvent& event) {
            if (LiveUtils::isSameRoom(event, m_roomID, m_view.userID))
                onSignal(event);
        });
    // Neither task is awaited: a QCoro task starts when called and goes on after its handle is
    // dropped, so a slow lookup does not delay dialling.
    syncUserInfo();
    onDail();
}

void SignalState::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that redraw() and the coroutines still waiting turn into no-ops.
    m_disposed = true;
    signalSubscription.cancel();
    m_scaleAnimation->stop();
    m_fadeAnimation->stop();
}

QCoro::Task<void> SignalState::syncUserInfo()
{
    if (!m_view.callbacks.onSyncUserInfo)
        co_return;
    QPointer<SignalState> self(this);
    std::optional<UserInfo> user;
    try {
        user = co_await m_view.callbacks.onSyncUserInfo(m_view.userID);
    } catch (const std::exception&) {
        co_return; // no name, no avatar
    }
    // The null test has to come first, because m_disposed is itself a member of the page that may
    // be gone.
    if (!self || m_disposed)
        co_return;
    m_userInfo = user;
    redraw();
}

QCoro::Task<void> SignalState::onDail()
{
    QPointer<SignalState> self(this);
    // C++ forbids co_await inside a catch handler, so this flag carries the failure out to where
    // endUndialled() can be awaited.
    bool dialled = false;
    try {
        const velmora_common::SignalingCertificate answer = co_await m_view.callbacks.onDialSingle();
        if (!self || m_disposed)
            co_return;
        certificate = answer;
        dialled = true;
    } catch (const std::exception&) {
    }
    if (!dialled) {
        if (self && !m_disposed)
            co_await endUndialled();
        co_return;
    }
    // Replaces the id known from the invitation, if there was one.
    m_roomID = certificate.roomID;
    co_await connect();
}

// Without the room's credentials the call cannot connect: the page ends with a notice and the
// invitation the peer may have received is withdrawn.
QCoro::Task<void> SignalState::endUndialled()
{
    // onClose() may remove this page, so the callbacks are copied into the coroutine and no member
    // is used after it.
    const LiveCallbacks callbacks = m_view.callbacks;
    callbacks.onClose();
    velmora_common::IMViews::showToast(QStringLiteral("通话未能接通，请稍后再试"));
    try {
        co_await callbacks.onTapCancel();
    } catch (const std::exception&) {
    }
}

void SignalState::onSignal(const CallEvent& event)
{
    velmora_common::Logger::print(QStringLiteral("CallEvent : 当前：") + callStateText(m_callState)
        + QStringLiteral("  收到：") + describe(event));
    if (m_disposed)
        return;
    switch (event.state) {
    case CallState::call:
    case CallState::beCalled:
    case CallState::connecting:
    case CallState::calling:
        // m_callState is not set here; it changes when the controls report the state back.
        callStateSubject.add(event.state);
        break;
    case CallState::beRejected:
    case CallState::beCanceled:
        // The call is already over on the peer's side, so the page just closes, without a cancel
        // or hang-up callback.
        m_view.callbacks.onClose();
        break;
    case CallState::beAccepted:
        // Acceptance alone does not start the call state `calling`: without the peer's track the
        // page waits for the room to report the participant.
        if (m_remoteParticipantTrack)
            onParticipantConnected();
        break;
    case CallState::beHangup:
        break;
    }
}

void SignalState::onParticipantConnected()
{
    if (m_disposed)
        return;
    // Can be reached twice, by the acceptance signal and by the room; the controls start their
    // timer only on the first `calling`.
    callStateSubject.add(CallState::calling);
    m_view.callbacks.stopRinging();
}

void SignalState::onParticipantDisconnected()
{
    // The peer has already left, so `false` is passed for sendSignal.
    onTapHangup(false);
}

QCoro::Task<void> SignalState::onTapHangup(bool sendSignal)
{
    QPointer<SignalState> self(this);
    // The copy keeps the callbacks alive during the wait even if the page is deleted meanwhile.
    const LiveCallbacks callbacks = m_view.callbacks;
    try {
        co_await callbacks.onTapHangup(sendSignal);
    } catch (const std::exception&) {
    }
    // A failed hang-up still closes the page; one that has ended during the wait is not closed a
    // second time.
    if (self && !m_disposed)
        callbacks.onClose();
}

// Closes only after the cancel attempt has finished, unlike endUndialled(), which closes first.
QCoro::Task<void> SignalState::onTapCancel()
{
    QPointer<SignalState> self(this);
    const LiveCallbacks callbacks = m_view.callbacks;
    try {
        co_await callbacks.onTapCancel();
    } catch (const std::exception&) {
    }
    if (self && !m_disposed)
        callbacks.onClose();
}

// This client answers no calls: without a pick-up input the page only shows that it connects.
QCoro::Task<void> SignalState::onTapPickup()
{
    velmora_common::Logger::print(QStringLiteral("------------onTapPickup---------连接中--------"));
    callStateSubject.add(CallState::connecting);
    co_return;
}

// Without a reject input there is nothing to do.
QCoro::Task<void> SignalState::onTapReject()
{
    co_return;
}

void SignalState::onTapMinimize()
{
    m_minimize = true;
    m_smallWindow->show();
    m_smallWindow->raise();
    m_fadeAnimation->stop();
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    m_fadeAnimation->start();
    m_scaleAnimation->stop();
    // Starts at the current scale: a tap while the view is at 0.4 continues from 0.4 instead of
    // jumping.
    m_scaleAnimation->setStartValue(m_callScale);
    m_scaleAnimation->setEndValue(0.0);
    m_scaleAnimation->start();
    redraw();
}

void SignalState::onTapMaximize()
{
    m_minimize = false;
    m_smallWindow->hide();
    // The mask set by finishScale() would otherwise clip the growing call view to the small
    // window's area.
    clearMask();
    m_callView->show();
    m_scaleAnimation->stop();
    m_scaleAnimation->setStartValue(m_callScale);
    m_scaleAnimation->setEndValue(1.0);
    m_scaleAnimation->start();
    redraw();
}

void SignalState::onMoveSmallWindow(QPointF globalPosition)
{
    // The position is kept as an alignment, not in pixels, so the window keeps its relative place
    // when the page is resized.
    m_moveAlign = LiveUtils::moveAlign(mapFromGlobal(globalPosition), size());
    redraw();
}

void SignalState::onChangedMicStatus(bool on)
{
    // Only records the choice; ControlsView::_toggleAudio() switches the room's microphone itself.
    m_enabledMicrophone = on;
}

void SignalState::onTapSmallVideo()
{
    if (!m_remoteParticipantTrack)
        return;
    m_remoteIsMain = !m_remoteIsMain;
    redraw();
}

void SignalState::setCallScale(qreal scale)
{
    // Written by m_scaleAnimation at every step, which lays the call view out anew each time.
    m_callScale = scale;
    layoutCallView();
}

void SignalState::finishScale()
{
    if (m_minimize) {
        m_callView->hide();
        // Once minimised, the mask leaves only the small window visible and open to the mouse; the
        // rest of the page no longer covers what lies below.
        setMask(QRegion(smallWindowRect().toRect()));
    } else {
        clearMask();
    }
}

QRectF SignalState::smallWindowRect() const
{
    const QSizeF windowSize(SmallWindowView::kWidth, SmallWindowView::kHeight);
    return {LiveUtils::alignedTopLeft(m_moveAlign, windowSize, QRectF(rect())), windowSize};
}

void SignalState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

// The call view scaled by `callScale` about the small window's alignment point.
void SignalState::layoutCallView()
{
    // Alignment runs from -1 to 1 on each axis. On a 400 by 800 page, (0.9, -0.9) gives the anchor
    // (380, 40); at scale 0.5 the view then lies at (190, 20) and measures 200 by 400.
    const QPointF anchor((m_moveAlign.x() + 1) / 2 * width(), (m_moveAlign.y() + 1) / 2 * height());
    const QRectF scaled(
        anchor.x() * (1 - m_callScale), anchor.y() * (1 - m_callScale), width() * m_callScale, height() * m_callScale);
    m_callView->setGeometry(scaled.toAlignedRect());
    m_callView->setVisible(m_callScale > 0);
    const QRect area = m_callView->rect();
    if (m_mainVideo)
        m_mainVideo->setGeometry(area);
    m_controls->setGeometry(area);
    // Fixed size at every scale, measured from the right edge: in a view 400 wide it starts at 400
    // - 12 - 120 = 268.
    m_smallVideoFrame->setGeometry(area.width() - kSmallVideoRight - kSmallVideoSize.width(), kSmallVideoTop,
        kSmallVideoSize.width(), kSmallVideoSize.height());
    if (m_smallVideo)
        m_smallVideo->setGeometry(m_smallVideoFrame->rect());
}

void SignalState::placeVideo(
    ParticipantWidget*& slot, const std::optional<ParticipantTrack>& track, QWidget* parentWidget)
{
    // `slot` refers to the page's own pointer, so it must be nulled along with the deletion.
    if (!track) {
        delete slot;
        slot = nullptr;
        return;
    }
    const bool local = track->participant && track->participant->isLocal();
    // A widget of the same side is kept and just given the new track; when the videos change
    // places the sides differ and it is replaced.
    if (slot && slot->isLocal() == local) {
        slot->setTrack(*track);
        return;
    }
    delete slot;
    slot = ParticipantWidget::widgetFor(*track, parentWidget);
    // Lets taps through to the widget below, so that the small frame receives them.
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child added to a parent already on screen stays hidden until shown.
    slot->show();
}

void SignalState::redraw()
{
    if (m_disposed)
        return;
    std::optional<ParticipantTrack> main;
    // With no peer track the main place stays empty, even if the own video is known; that one then
    // appears in the small frame.
    if (m_remoteParticipantTrack)
        main = m_remoteIsMain ? m_remoteParticipantTrack : m_localParticipantTrack;
    if (m_remoteParticipantTrack && !main)
        main = ParticipantTrack{};
    placeVideo(m_mainVideo, main, m_callView);
    // A newly created video lies on top of its siblings and would cover the controls.
    if (m_mainVideo)
        m_mainVideo->lower();
    std::optional<ParticipantTrack> small;
    if (m_localParticipantTrack)
        small = m_remoteIsMain ? m_localParticipantTrack : m_remoteParticipantTrack;
    placeVideo(m_smallVideo, small, m_smallVideoFrame);
    m_smallVideoFrame->setVisible(m_localParticipantTrack.has_value());
    m_controls->setUserInfo(m_userInfo);
    m_smallWindow->setUserInfo(m_userInfo);
    m_smallWindow->setState(m_callState);
    m_smallWindow->setGeometry(smallWindowRect().toRect());
    // While the view is still shrinking a mask would cut it off; finishScale() sets it at the end.
    if (m_minimize && m_scaleAnimation->state() == QAbstractAnimation::Stopped)
        setMask(QRegion(smallWindowRect().toRect()));
    layoutCallView();
}
