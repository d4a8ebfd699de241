// The IM listener interface: a listener registered with VelmoraManager receives every IM event
// through these operations on the UI thread, with records the worker decoded. Every operation
// does nothing unless overridden; the two new-message paths keep typing indications away.
#pragma once

#include "models/conversation_info.h"
#include "models/group_info.h"
#include "models/message.h"
#include "models/revoked_info.h"
#include "models/user_info.h"

#include <QList>
#include <cstdint>
#include <optional>

class VelmoraListener {
public:
    virtual ~VelmoraListener() = default;

    virtual void onConnecting() { }
    virtual void onConnectSuccess() { }
    virtual void onConnectFailed(std::optional<int64_t> /*errCode*/) { }
    // Also "OnUserTokenExpired".
    virtual void onKickedOffline() { }
    virtual void onSyncServerStart() { }
    virtual void onSyncServerFinish() { }
    virtual void onSyncServerFailed() { }
    virtual void onNewConversation(const QList<ConversationInfo>& /*list*/) { }
    virtual void onConversationChanged(const QList<ConversationInfo>& /*list*/) { }
    virtual void onTotalUnreadMessageCountChanged(int64_t /*count*/) { }

    // "OnRecvNewMessages": each message of the list in order to onRecvNewMessage, typing
    // indications left out. Not virtual, so that no listener can let them through.
    void onRecvNewMessages(const QList<Message>& messages);
    // "OnRecvNewMessage": the message to onRecvNewMessage unless it is a typing indication.
    void recvNewMessage(const Message& message);
    virtual void onRecvNewMessage(const Message& /*message*/) { }

    virtual void onSelfInfoUpdated(const UserInfo& /*info*/) { }
    virtual void onNewRecvMessageRevoked(const RevokedInfo& /*info*/) { }

    virtual void onGroupApplicationAccepted(const GroupApplicationInfo& /*info*/) { }
    virtual void onGroupApplicationAdded(const GroupApplicationInfo& /*info*/) { }
    virtual void onGroupApplicationDeleted(const GroupApplicationInfo& /*info*/) { }
    virtual void onGroupApplicationRejected(const GroupApplicationInfo& /*info*/) { }
    virtual void onGroupInfoChanged(const GroupInfo& /*info*/) { }
    virtual void onJoinedGroupAdded(const GroupInfo& /*info*/) { }
    virtual void onJoinedGroupDeleted(const GroupInfo& /*info*/) { }
    virtual void onGroupMemberAdded(const GroupMembersInfo& /*info*/) { }
    virtual void onGroupMemberDeleted(const GroupMembersInfo& /*info*/) { }
    virtual void onGroupMemberInfoChanged(const GroupMembersInfo& /*info*/) { }

    virtual void onFriendApplicationAccepted(const FriendApplicationInfo& /*info*/) { }
    virtual void onFriendApplicationAdded(const FriendApplicationInfo& /*info*/) { }
    virtual void onFriendApplicationDeleted(const FriendApplicationInfo& /*info*/) { }
    virtual void onFriendApplicationRejected(const FriendApplicationInfo& /*info*/) { }
    virtual void onFriendAdded(const FriendInfo& /*info*/) { }
    virtual void onFriendDeleted(const FriendInfo& /*info*/) { }
    virtual void onFriendInfoChanged(const FriendInfo& /*info*/) { }
};
