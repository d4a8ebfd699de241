// The IM session controller: starts the IM client layer after the first frame, signs the stored
// user in, offers IM login and logout, keeps the user's IM profile, and is the one IM listener:
// events go to its streams (IMCallback), call signals to its call handling (VelmoraLive).
// Registered at start-up after the application controller, for the whole run.
#pragma once

#include "core/controller/im_callback.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "manager/velmora_listener.h"
#include "models/user_full_info.h"
#include "velmora_live.h"

#include <QCoroTask>
#include <optional>

class IMController : public Controller, public VelmoraListener, public VelmoraLive, public IMCallback {
    Q_OBJECT
public:
    // The signed-in user's IM profile; unset until the first IM login.
    Rx<std::optional<UserFullInfo>> userInfo;

    QCoro::Task<void> initVelmora();
    // Signs the stored user in to IM when a login is stored; reports nothing.
    QCoro::Task<void> checkLogin();
    // IM login; a failed login or profile load stores a profile holding only the user id.
    // Yields whether the IM core accepted the login (the sign-in page undoes a half sign-in).
    // Fails when the profile's settings text is not JSON.
    QCoro::Task<bool> login(QString userID, QString imToken);
    // Fails with VelmoraError.
    QCoro::Task<void> logout();
    // One conversation (sessionType 1: with the user `sourceID`, 3: the group), under the
    // loading view; fails with the IM manager's error.
    QCoro::Task<ConversationInfo> getConversation(qint64 sessionType, QString sourceID, QString projectID = {});
    // Reads the total unread count and reports it on the unread-count stream, unless the core
    // pushed a newer total while it was being read.
    QCoro::Task<void> getUnReadMsg();

    void onConnecting() override;
    void onConnectSuccess() override;
    void onConnectFailed(std::optional<int64_t> errCode) override;
    void onKickedOffline() override;
    void onSyncServerStart() override;
    void onSyncServerFinish() override;
    void onSyncServerFailed() override;
    void onNewConversation(const QList<ConversationInfo>& list) override;
    void onConversationChanged(const QList<ConversationInfo>& list) override;
    void onTotalUnreadMessageCountChanged(int64_t count) override;
    void onRecvNewMessage(const Message& message) override;
    void onSelfInfoUpdated(const UserInfo& info) override;
    void onNewRecvMessageRevoked(const RevokedInfo& info) override;
    void onGroupApplicationAccepted(const GroupApplicationInfo& info) override;
    void onGroupApplicationAdded(const GroupApplicationInfo& info) override;
    void onGroupApplicationDeleted(const GroupApplicationInfo& info) override;
    void onGroupApplicationRejected(const GroupApplicationInfo& info) override;
    void onGroupInfoChanged(const GroupInfo& info) override;
    void onJoinedGroupAdded(const GroupInfo& info) override;
    void onJoinedGroupDeleted(const GroupInfo& info) override;
    void onGroupMemberAdded(const GroupMembersInfo& info) override;
    void onGroupMemberDeleted(const GroupMembersInfo& info) override;
    void onGroupMemberInfoChanged(const GroupMembersInfo& info) override;
    void onFriendApplicationAccepted(const FriendApplicationInfo& info) override;
    void onFriendApplicationAdded(const FriendApplicationInfo& info) override;
    void onFriendApplicationDeleted(const FriendApplicationInfo& info) override;
    void onFriendApplicationRejected(const FriendApplicationInfo& info) override;
    void onFriendAdded(const FriendInfo& info) override;
    void onFriendDeleted(const FriendInfo& info) override;
    void onFriendInfoChanged(const FriendInfo& info) override;

protected:
    void onInit() override;
    void onClose() override;

private:
    // Sets the three switches from the profile's settings text.
    void applySettings();
    // Passes a call signal (customType 200 to 204) to the call handling; false for any other message.
    bool passCallSignal(const Message& message);
    QCoro::Task<void> dropCallSignal(Message message);
};
