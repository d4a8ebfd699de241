/*
 * Connects the IM core to the rest of the application. Start-up sets the call overlay, registers
 * the listener and then, a frame later, starts the core and signs the stored user in; the login
 * stores the profile that the settings switches and later profile updates work on. Core events
 * then arrive in the on… methods, which pass them to the IMCallback streams and handlers, while
 * custom messages are first tested for call signals. Coroutines that use the controller after a
 * wait hold a QPointer to it and check that first, because it may be gone when they resume.
 */
#include "core/controller/im_controller.h"

#include "components/floating_note/window_title_strip.h"
#include "config/config.h"
#include "framework/frame.h"
#include "framework/top_window.h"
#include "global.h"
#include "manager/im_manager.h"
#include "manager/velmora_manager.h"
#include "protocol/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "widgets/loading_view.h"

#include <QPointer>
#include <map>

// The value's number is the index into the names, so both lists must keep the same order:
// syncStart is 3 and gives "IMSdkStatus.syncStart". A new value needs its name at the same
// position, or the lookup reads the wrong entry or past the end.
QString imSdkStatusText(IMSdkStatus status)
{
    static const char* const names[]
        = {"connecting", "connectionSucceeded", "connectionFailed", "syncStart", "syncEnded", "syncFailed"};
    return QStringLiteral("IMSdkStatus.") + QLatin1String(names[int(status)]);
}

namespace {

// Ids only: message bodies stay out of the log.
QString describe(const Message& message)
{
    return log_mask::text(QStringLiteral("clientMsgID=%1 sendID=%2 contentType=%3")
                              .arg(message.clientMsgID.value_or(QString()), message.sendID.value_or(QString()))
                              .arg(message.contentType.value_or(0))
                              .toUtf8());
}

// The call page covers the application's content below the window's title strip.
LiveOverlayContext applicationOverlay()
{
    // With a strip, the overlay gets the strip's parent and starts kHeight down; without one it
    // takes the whole window from 0. With no window the widget is null.
    QWidget* window = framework::topWindow();
    if (auto* strip = window ? window->findChild<WindowTitleStrip*>() : nullptr)
        return {strip->parentWidget(), WindowTitleStrip::kHeight};
    return {window, 0};
}

} // namespace

void IMController::onInit()
{
    // The function itself is stored, not its result, so the window is looked up at each call and
    // not at start-up, when it may not exist yet.
    overlayContext = applicationOverlay;
    // Registered before the core is started, so that events raised during the start already find
    // their listener.
    VelmoraManager::addListener(this);
    framework::runAfterNextFrame(this, [this] { initVelmora(); });
}

void IMController::onClose()
{
    logger::debug(QStringLiteral("IMController onClose"));
    // The streams are closed before the listener is removed, so an event arriving in between adds
    // nothing to them.
    IMCallback::close();
    VelmoraManager::removeListener(this);
}

QCoro::Task<void> IMController::initVelmora()
{
    QPointer self(this);
    logger::debug(QStringLiteral("initVelmora"));
    using velmora_common::Config;
    const bool started = co_await VelmoraManager::initSdk(
        Config::imApiUrl(), Config::cachePath(), Config::cachePath(), Config::imWsUrl());
    logger::debug(QStringLiteral("initSdk: %1").arg(started ? "true" : "false"));
    // The pointer is tested before anything of the controller is used: the start may outlast it. A
    // core that did not start gets no login attempt.
    if (self && started)
        co_await checkLogin();
}

QCoro::Task<void> IMController::checkLogin()
{
    QPointer self(this);
    const auto stored = Global::getStorageModel();
    // Both the user id and the IM token are needed; with either one unset, nobody is signed in and
    // no error is logged.
    if (!stored || !stored->userId || !stored->imToken)
        co_return;
    try {
        // login() throws when the settings text is unusable. That is caught below and logged,
        // since the start-up has nobody to report it to.
        co_await login(*stored->userId, *stored->imToken);
        if (self)
            getUnReadMsg();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("checkLogin: ") + log_mask::text(error.what()));
    }
}

QCoro::Task<bool> IMController::login(QString userID, QString imToken)
{
    QPointer self(this);
    IMManager& manager = Velmora::iMManager();
    // When the core refuses the sign-in or the own profile cannot be read: the user id alone.
    auto fallback = [userID]() -> QCoro::Task<UserInfo> {
        UserInfo info;
        info.userID = userID;
        co_return info;
    };
    const UserInfo info = co_await manager.login(userID, imToken, fallback);
    if (!self)
        co_return false;
    // The profile must be set before applySettings(), which dereferences it without a check. The
    // round trip through JSON turns the core's UserInfo into the fuller type that also holds the
    // switches.
    userInfo.set(UserFullInfo::fromJson(info.toJson()));
    logger::debug(QStringLiteral("IM profile of ") + log_mask::text(info.userID.value_or(QString()).toUtf8()));
    // Not awaited: the count is read alongside, and getUnReadMsg() catches the errors of its own
    // query.
    getUnReadMsg();
    try {
        applySettings();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("IM settings: ") + log_mask::text(error.what()));
        // By now the profile is stored and the unread reading has begun; the rethrow tells the
        // caller of the failure but undoes neither.
        throw;
    }
    // The profile cannot answer this, because the fallback also stands in when the login succeeded
    // and just the profile could not be read. So the manager is asked for a refusal.
    co_return !manager.loginRefusal().has_value();
}

// "ex" holds {"allowAddFriend":1,"allowBeep":1,"allowVibration":1}: 1 is on, anything else off.
void IMController::applySettings()
{
    const QString ex = userInfo.value()->ex.value_or(QString());
    // An empty text is no error: the switches stay as the profile came.
    if (ex.isEmpty())
        return;
    const Json settings = IMUtils::parseJson(ex.toStdString());
    if (!settings.is_object())
        throw std::runtime_error("IM 设置不是 JSON 对象");
    // A missing key, true, "1" and 1.0 all count as off, because the value must be a JSON integer
    // equal to 1. For example {"allowAddFriend":1,"allowBeep":2} gives 1, 0 and 0.
    auto isOn = [&settings](const char* key) -> qint64 {
        const auto found = settings.find(key);
        return found != settings.end() && found->is_number_integer() && found->get<qint64>() == 1 ? 1 : 0;
    };
    userInfo.mutate([&](std::optional<UserFullInfo>& profile) {
        profile->allowAddFriend = isOn("allowAddFriend");
        profile->allowBeep = isOn("allowBeep");
        profile->allowVibration = isOn("allowVibration");
    });
}

QCoro::Task<void> IMController::logout()
{
    co_await Velmora::iMManager().logout();
}

QCoro::Task<ConversationInfo> IMController::getConversation(qint64 sessionType, QString sourceID, QString projectID)
{
    return LoadingView::wrap<ConversationInfo>([sessionType, sourceID, projectID] {
        return Velmora::iMManager().conversationManager.getOneConversation(sessionType, sourceID, projectID);
    });
}

QCoro::Task<void> IMController::getUnReadMsg()
{
    QPointer self(this);
    // Taken before the question is sent. If the counter stands at 4 here and a total is pushed
    // during the wait, it reads 5 afterwards and the answer is thrown away, so an old count cannot
    // overwrite a newer one.
    const quint64 pushedBefore = unreadTotalsPushed();
    qint64 count = 0;
    try {
        count = co_await Velmora::iMManager().conversationManager.getTotalUnreadMsgCount();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getUnReadMsg: ") + log_mask::text(error.what()));
        co_return;
    }
    // The answer reflects the core at the question; a total pushed since is newer.
    if (self && unreadTotalsPushed() == pushedBefore)
        add(unreadMsgCountSubject, count);
}

// Connection and synchronisation callbacks share one status stream, so its latest value may
// describe either of the two.
void IMController::onConnecting()
{
    imSdkStatus(IMSdkStatus::connecting);
}

void IMController::onConnectSuccess()
{
    imSdkStatus(IMSdkStatus::connectionSucceeded);
}

// The error code is not passed on; subscribers learn just that the connection failed.
void IMController::onConnectFailed(std::optional<int64_t>)
{
    imSdkStatus(IMSdkStatus::connectionFailed);
}

void IMController::onSyncServerStart()
{
    imSdkStatus(IMSdkStatus::syncStart);
}

void IMController::onSyncServerFinish()
{
    imSdkStatus(IMSdkStatus::syncEnded);
}

void IMController::onSyncServerFailed()
{
    imSdkStatus(IMSdkStatus::syncFailed);
}

void IMController::onKickedOffline()
{
    kickedOffline();
}

void IMController::onNewConversation(const QList<ConversationInfo>& list)
{
    newConversation(list);
}

void IMController::onConversationChanged(const QList<ConversationInfo>& list)
{
    conversationChanged(list);
}

// These pushes are what unreadTotalsPushed() counts, which lets getUnReadMsg() recognise an
// outdated answer.
void IMController::onTotalUnreadMessageCountChanged(int64_t count)
{
    totalUnreadMsgCountChanged(count);
}

void IMController::onRecvNewMessage(const Message& message)
{
    logger::debug(QStringLiteral("onRecvNewMessage"));
    logger::debug(describe(message));
    // Other content types skip the JSON test altogether, and so does a message with no content
    // type, as an unset value differs from custom.
    if (message.contentType != MessageType::custom) {
        IMCallback::recvNewMessage(message);
        return;
    }
    try {
        // True means the message was consumed, even if the call handling did not get it, and it is
        // then deleted. If passCallSignal() throws, the message is neither shown nor deleted.
        if (passCallSignal(message))
            dropCallSignal(message);
        else
            IMCallback::recvNewMessage(message);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("call signal dropped: ") + log_mask::text(error.what()));
    }
}

// A call signal is for the call handling only and no page lists it: it leaves the store, and so
// the unread counts that nobody could clear.
QCoro::Task<void> IMController::dropCallSignal(Message message)
{
    // A message without a session type is treated as a single chat and looked up by its sender;
    // any type other than single is looked up as a group by its group id.
    const bool single = message.sessionType.value_or(SessionType::single) == SessionType::single;
    const QString source = single ? message.sendID.value_or(QString()) : message.groupID.value_or(QString());
    try {
        IMManager& manager = Velmora::iMManager();
        // Signals carry no project: they are in the plain conversation with the sender.
        const ConversationInfo conversation = co_await manager.conversationManager.getOneConversation(
            single ? SessionType::single : SessionType::group, source);
        co_await manager.messageManager.deleteMessageFromLocalStorage(
            conversation.conversationID, message.clientMsgID.value_or(QString()));
    } catch (const std::exception& error) {
        // After a failed lookup or deletion the signal stays in the store.
        logger::debug(QStringLiteral("call signal kept: ") + log_mask::text(error.what()));
    }
}

// Only the number itself is a call signal ("201" as a text is an ordinary message). The sender
// goes with the signal so that the call handling can take it only from the peer of its call.
bool IMController::passCallSignal(const Message& message)
{
    const QString data = message.customElem ? message.customElem->data.value_or(QString()) : QString();
    const Json custom = IMUtils::parseJson(data.toStdString());
    // A value that is not an object gets end() as well, so one test below covers it together with
    // a missing key.
    const auto type = custom.is_object() ? custom.find("customType") : custom.end();
    if (type == custom.end() || !type->is_number_integer())
        return false;
    using Signal = void (VelmoraLive::*)(const SignalingInfo&, const QString&);
    static const std::map<qint64, Signal> signals_ = {{200, &VelmoraLive::receiveNewInvitation},
        {201, &VelmoraLive::inviteeAccepted}, {202, &VelmoraLive::inviteeRejected},
        {203, &VelmoraLive::invitationCancelled}, {204, &VelmoraLive::beHangup}};
    const auto signal = signals_.find(type->get<qint64>());
    // An unlisted number, such as 205, is left to the chat as an ordinary message.
    if (signal == signals_.end())
        return false;
    logger::debug(QStringLiteral("call signal %1 from ").arg(signal->first)
        + log_mask::text(message.sendID.value_or(QString()).toUtf8()));
    // Demanded only once the number is known to be a signal, so other custom messages need no
    // "data". A missing key throws here, a wrong type just below.
    const Json& invitation = custom.at("data");
    if (!invitation.is_object())
        throw std::runtime_error("call signal without an invitation object");
    SignalingInfo signaling;
    signaling.invitation = InvitationInfo::fromJson(invitation);
    const QString sender = message.sendID.value_or(QString());
    // An invitation counts only from its inviter.
    if (signal->first == 200 && signaling.invitation.inviterUserID != sender) {
        logger::debug(QStringLiteral("fake call invitation dropped: sender %1, inviter %2")
                          .arg(log_mask::text(sender.toUtf8()),
                              log_mask::text(signaling.invitation.inviterUserID.value_or(QString()).toUtf8())));
        // Still true, so that the caller deletes the message instead of showing it in the chat.
        return true;
    }
    (this->*signal->second)(signaling, sender);
    return true;
}

void IMController::onSelfInfoUpdated(const UserInfo& info)
{
    if (!userInfo.value())
        return; // before the first login
    // Copies single fields into the existing profile, so the others, such as the user id, are
    // kept.
    userInfo.mutate([&info](std::optional<UserFullInfo>& profile) {
        profile->nickname = info.nickname;
        profile->faceURL = info.faceURL;
        profile->remark = info.remark;
        profile->ex = info.ex;
        profile->globalRecvMsgOpt = info.globalRecvMsgOpt;
    });
}

void IMController::onNewRecvMessageRevoked(const RevokedInfo& info)
{
    recvMessageRevoked(info);
}

// Four group request events end in the same stream, so a value there means that a request changed,
// not that it was accepted.
void IMController::onGroupApplicationAccepted(const GroupApplicationInfo& info)
{
    groupApplicationAccepted(info);
}

void IMController::onGroupApplicationAdded(const GroupApplicationInfo& info)
{
    groupApplicationAccepted(info);
}

void IMController::onGroupApplicationDeleted(const GroupApplicationInfo& info)
{
    groupApplicationAccepted(info);
}

void IMController::onGroupApplicationRejected(const GroupApplicationInfo& info)
{
    groupApplicationAccepted(info);
}

void IMController::onGroupInfoChanged(const GroupInfo& info)
{
    groupInfoChanged(info);
}

void IMController::onJoinedGroupAdded(const GroupInfo& info)
{
    joinedGroupAdded(info);
}

void IMController::onJoinedGroupDeleted(const GroupInfo& info)
{
    joinedGroupDeleted(info);
}

void IMController::onGroupMemberAdded(const GroupMembersInfo& info)
{
    groupMemberAdded(info);
}

void IMController::onGroupMemberDeleted(const GroupMembersInfo& info)
{
    groupMemberDeleted(info);
}

void IMController::onGroupMemberInfoChanged(const GroupMembersInfo& info)
{
    groupMemberInfoChanged(info);
}

// As with group requests, accepted, added, deleted and rejected friend requests share one stream.
void IMController::onFriendApplicationAccepted(const FriendApplicationInfo& info)
{
    friendApplicationAccepted(info);
}

void IMController::onFriendApplicationAdded(const FriendApplicationInfo& info)
{
    friendApplicationAccepted(info);
}

void IMController::onFriendApplicationDeleted(const FriendApplicationInfo& info)
{
    friendApplicationAccepted(info);
}

void IMController::onFriendApplicationRejected(const FriendApplicationInfo& info)
{
    friendApplicationAccepted(info);
}

void IMController::onFriendAdded(const FriendInfo& info)
{
    friendAdded(info);
}

void IMController::onFriendDeleted(const FriendInfo& info)
{
    friendDeleted(info);
}

void IMController::onFriendInfoChanged(const FriendInfo& info)
{
    friendInfoChanged(info);
}
