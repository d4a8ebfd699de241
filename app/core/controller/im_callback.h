// The IM event streams and handler slots of the IM session controller: each IM event becomes a
// value on its stream, a new message goes to the alert and the open chat's handler, the unread
// count to the application badge and its stream. Part of IMController, created and closed with it.
#pragma once

#include "core/controller/im_sdk_status.h"
#include "framework/subject.h"
#include "models/conversation_info.h"
#include "models/group_info.h"
#include "models/message.h"
#include "models/revoked_info.h"
#include "models/user_info.h"

#include <QList>
#include <QPointer>
#include <functional>

class AppController;

class IMCallback {
public:
    using NewMessageHandler = std::function<void(const Message&)>;
    using RevokedHandler = std::function<void(const RevokedInfo&)>;

    // The application controller is looked up here, so it must be registered first.
    IMCallback();

    BehaviorSubject<QList<ConversationInfo>> newConversationSubject;
    BehaviorSubject<QList<ConversationInfo>> conversationChangedSubject;
    // The total unread count: each change, and each reading after an IM login.
    PublishSubject<qint64> unreadMsgCountSubject;
    // Friend requests added, accepted, rejected and deleted.
    BehaviorSubject<FriendApplicationInfo> friendApplicationChangedSubject;
    BehaviorSubject<FriendInfo> friendAddedSubject;
    BehaviorSubject<FriendInfo> friendDeletedSubject;
    BehaviorSubject<FriendInfo> friendInfoChangedSubject;
    BehaviorSubject<GroupInfo> groupInfoChangedSubject;
    // Group requests added, accepted, rejected and deleted.
    BehaviorSubject<GroupApplicationInfo> groupApplicationAcceptedSubject;
    BehaviorSubject<GroupMembersInfo> groupMemberAddedSubject;
    BehaviorSubject<GroupMembersInfo> groupMemberDeletedSubject;
    PublishSubject<GroupMembersInfo> groupMemberInfoChangedSubject;
    BehaviorSubject<GroupInfo> joinedGroupAddedSubject;
    BehaviorSubject<GroupInfo> joinedGroupDeletedSubject;
    // An empty text each time the account was signed in elsewhere or its IM token expired.
    PublishSubject<QString> kickedOfflineSubject;
    BehaviorSubject<IMSdkStatus> imSdkStatusSubject;

    // The open chat's handlers, replacing any set before. A handler belongs to `owner` and is
    // skipped once the owner is gone.
    void setRecvNewMessageHandler(QObject* owner, NewMessageHandler handler);
    void setRecvMessageRevokedHandler(QObject* owner, RevokedHandler handler);

    void newConversation(const QList<ConversationInfo>& list);
    void conversationChanged(const QList<ConversationInfo>& list);
    void totalUnreadMsgCountChanged(qint64 count);
    void friendApplicationAccepted(const FriendApplicationInfo& info);
    void friendAdded(const FriendInfo& info);
    void friendDeleted(const FriendInfo& info);
    void friendInfoChanged(const FriendInfo& info);
    void groupInfoChanged(const GroupInfo& info);
    void groupApplicationAccepted(const GroupApplicationInfo& info);
    void groupMemberAdded(const GroupMembersInfo& info);
    void groupMemberDeleted(const GroupMembersInfo& info);
    void groupMemberInfoChanged(const GroupMembersInfo& info);
    void joinedGroupAdded(const GroupInfo& info);
    void joinedGroupDeleted(const GroupInfo& info);
    void kickedOffline();
    void imSdkStatus(IMSdkStatus status);
    // An ordinary message (never a call signal): the alert, then the open chat's handler.
    void recvNewMessage(const Message& message);
    void recvMessageRevoked(const RevokedInfo& info);
    // Nothing is added to any stream afterwards.
    void close();

protected:
    template <typename Subject, typename T> void add(Subject& subject, const T& value)
    {
        if (!m_closed)
            subject.add(value);
    }

    // How many unread totals the core has pushed so far.
    quint64 unreadTotalsPushed() const { return m_unreadTotalsPushed; }

private:
    template <typename Handler> struct Slot {
        QPointer<QObject> owner;
        Handler handler;
        Handler live() const { return owner ? handler : Handler(); }
    };

    QPointer<AppController> m_appController;
    Slot<NewMessageHandler> m_recvNewMessageHandler;
    Slot<RevokedHandler> m_recvMessageRevokedHandler;
    bool m_closed = false;
    quint64 m_unreadTotalsPushed = 0;
};
