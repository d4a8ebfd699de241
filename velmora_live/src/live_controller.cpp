// Placing a call and the operations its page calls back: dialling, cancelling, hanging up,
// errors, a busy peer and the peer's profile.
#include "velmora_live.h"

#include "framework/top_window.h"
#include "http/apis.h"
#include "manager/im_manager.h"
#include "protocol/port_model.h"
#include "res/str_res.h"
#include "room/call_room.h"
#include "utils/im_logger.h"
#include "utils/live_utils.h"
#include "widgets/im_views.h"

#include <QUuid>

namespace {

using velmora_common::SignalingCertificate;

// Sent inside the invitation; no timer is started from it here.
constexpr qint64 kCallTimeoutSeconds = 30;
constexpr qint64 kCallPlatformID = 3;
constexpr int kCallFailCode = 1302;

// 203 and 204 go to the first invitee when the call is our own, else to the inviter.
QString signalRecipient(const SignalingInfo& info)
{
    const InvitationInfo& invitation = info.invitation;
    // For a call we placed to B this gives B. An absent or empty invitee list gives an empty ID
    // instead of failing.
    if (invitation.inviterUserID == Velmora::iMManager().userID())
        return invitation.inviteeUserIDList.value_or(QStringList()).value(0);
    return invitation.inviterUserID.value_or(QString());
}

// Takes its arguments by value because sendSignal() does not wait for it: the coroutine's own
// copies must last until the send is over.
QCoro::Task<void> sendCallSignalQuietly(Message message, QString recipient)
{
    try {
        co_await Velmora::iMManager().messageManager.sendMessage(message, OfflinePushInfo{}, recipient);
    } catch (const std::exception&) {
        // A failed signal is not reported.
    }
}

bool isCallFail(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VelmoraError& failure) {
        return failure.error == kCallFailCode;
    } catch (const CallRoomError& failure) {
        // The room error carries its code as text: " 1302 " matches, while text that is no number
        // converts to 0 and does not.
        return failure.code.trimmed().toInt() == kCallFailCode;
    } catch (...) {
        return false;
    }
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

// Builds the invitation that every signal of this call will carry, with a fresh room ID, then
// hands it to the client. The client ignores the request while another call is open or when there
// is no host widget.
void VelmoraLive::call(CallObj callObj, CallType callType, const QStringList& inviteeUserIDList)
{
    if (inviteeUserIDList.isEmpty())
        return;
    const QString ownID = Velmora::iMManager().userID();
    SignalingInfo info;
    info.userID = ownID;
    info.invitation.inviterUserID = ownID;
    info.invitation.inviteeUserIDList = inviteeUserIDList;
    info.invitation.roomID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    info.invitation.timeout = kCallTimeoutSeconds;
    info.invitation.mediaType = mediaTypeOf(callType);
    info.invitation.sessionType = callObj == CallObj::single ? 1 : 3;
    info.invitation.platformID = kCallPlatformID;
    const LiveOverlayContext context
        = overlayContext ? overlayContext() : LiveOverlayContext{framework::topWindow(), 0};
    VelmoraLiveClient::instance().start(context, callObj, callType, ownID, inviteeUserIDList, &callEventSubject,
        callbacksFor(info), info.invitation.roomID);
}

bool VelmoraLive::isBusy() const
{
    // Asking creates the client if there is none yet.
    return VelmoraLiveClient::instance().busy();
}

// Each signalling callback holds its own copy of the invitation, so it names the same room and
// peers long after call() has returned. They also hold this object by plain pointer, so it must
// outlive the call page.
LiveCallbacks VelmoraLive::callbacksFor(const SignalingInfo& info)
{
    LiveCallbacks callbacks;
    callbacks.onDialSingle = [this, info] { return onDialSingle(info); };
    callbacks.onTapCancel = [this, info] { return onTapCancel(info); };
    callbacks.onTapHangup = [this, info](bool sendSignal) { return onTapHangup(info, sendSignal); };
    callbacks.onClose = [this] {
        _stopSound();
        VelmoraLiveClient::instance().close();
    };
    callbacks.startRinging = [this] { _playSound(); };
    callbacks.stopRinging = [this] { _stopSound(); };
    callbacks.onBusyLine = [this] { onBusyLine(); };
    callbacks.onError = [this](std::exception_ptr error) { onError(error); };
    callbacks.onSyncUserInfo = [this](QString userID) { return onSyncUserInfo(std::move(userID)); };
    return callbacks;
}

// Waits for the message to be built but not for its delivery. An error while building reaches the
// caller; a std::exception from sending is swallowed in sendCallSignalQuietly().
QCoro::Task<void> VelmoraLive::sendSignal(int code, SignalingInfo info, QString recipient)
{
    const Message message = co_await Velmora::iMManager().messageManager.createCustomMessage(
        LiveUtils::signalText(code, info.invitation));
    sendCallSignalQuietly(message, recipient);
}

QCoro::Task<SignalingCertificate> VelmoraLive::onDialSingle(SignalingInfo info)
{
    const QString peer = info.invitation.inviteeUserIDList.value_or(QStringList()).value(0);
    // The invitation goes out before the credentials are requested, so a failed token request
    // still leaves the peer invited.
    co_await sendSignal(200, info, peer);
    co_return co_await velmora_common::Apis::getTokenForRTC(
        info.invitation.roomID.value_or(QString()), Velmora::iMManager().userID());
}

QCoro::Task<bool> VelmoraLive::onTapCancel(SignalingInfo info)
{
    // Silenced before the first wait, so the ring ends at once even if the signal then fails.
    _stopSound();
    co_await sendSignal(203, info, signalRecipient(info));
    co_return true;
}

QCoro::Task<void> VelmoraLive::onTapHangup(SignalingInfo info, bool sendSignal)
{
    // The failure is kept until the ring has been stopped and is then passed on to the page. With
    // sendSignal false, as when no signal is wanted, the ring is stopped and nothing is sent.
    std::exception_ptr failure;
    if (sendSignal) {
        try {
            co_await this->sendSignal(204, info, signalRecipient(info));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    _stopSound();
    if (failure)
        std::rethrow_exception(failure);
}

void VelmoraLive::onError(std::exception_ptr error)
{
    velmora_common::Logger::print(QStringLiteral("onError=====> ") + errorText(error));
    // Closing disposes of the page that may have reported this error; its deletion is deferred, so
    // control can still return to it.
    VelmoraLiveClient::instance().close();
    _stopSound();
    velmora_common::IMViews::showToast(
        isCallFail(error) ? velmora_common::StrRes::callFail() : velmora_common::StrRes::networkError());
}

// Leaves the page open: SingleRoomView::connect() calls onClose right after this.
void VelmoraLive::onBusyLine()
{
    _stopSound();
    velmora_common::IMViews::showToast(QStringLiteral("用户正忙，请稍后再试！"));
}

QCoro::Task<std::optional<UserInfo>> VelmoraLive::onSyncUserInfo(QString userID)
{
    const QList<UserInfo> users = co_await Velmora::iMManager().userManager.getUsersInfo(QStringList(userID));
    // An unknown user gives nullopt, while a failed lookup throws to the awaiting page.
    if (users.isEmpty())
        co_return std::nullopt;
    co_return users.first();
}
