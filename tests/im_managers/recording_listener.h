// A listener that writes every call it gets as one line ("message <text>", "unread 3", ...),
// registered for its lifetime.
#pragma once

#include "manager/velmora_listener.h"
#include "manager/velmora_manager.h"

#include <QStringList>

// Tests read `lines` for the order of events across all kinds, and `messages` or `friends` where
// the text line is too short to show what arrived.
class RecordingListener : public VelmoraListener {
public:
    // Registration is by address, so the object has to stay where it was built until its
    // destructor takes it off again.
    RecordingListener() { VelmoraManager::addListener(this); }
    ~RecordingListener() override { VelmoraManager::removeListener(this); }

    // The calls whose line starts with `prefix`.
    QStringList calls(const QString& prefix) const
    {
        // Matches keep their order of arrival. A short prefix gathers several kinds: "friend"
        // finds friendRequest, friendAccepted, friendAdded and friendChanged lines, and "connect"
        // finds all three connection lines.
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

    void onConnecting() override { lines << "connecting"; }
    void onConnectSuccess() override { lines << "connected"; }
    void onConnectFailed(std::optional<int64_t> code) override
    {
        // A missing code is written as "null", which keeps it apart from a code of 0.
        lines << "connectFailed " + (code ? QString::number(*code) : QString("null"));
    }
    void onKickedOffline() override { lines << "kicked"; }
    void onSyncServerFinish() override { lines << "synced"; }
    void onNewConversation(const QList<ConversationInfo>& list) override { conversations("new", list); }
    void onConversationChanged(const QList<ConversationInfo>& list) override { conversations("changed", list); }
    void onTotalUnreadMessageCountChanged(int64_t count) override { lines << "unread " + QString::number(count); }
    void onRecvNewMessage(const Message& message) override
    {
        // The id stands in only when there is no text element. A text element without content
        // gives an empty text, not the id.
        lines << "message "
                + (message.textElem ? message.textElem->content.value_or("") : message.clientMsgID.value_or(""));
        messages << message;
    }
    void onSelfInfoUpdated(const UserInfo& info) override { lines << "self " + info.nickname.value_or(""); }
    void onNewRecvMessageRevoked(const RevokedInfo& info) override
    {
        lines << "revoked " + info.clientMsgID.value_or("");
    }
    void onJoinedGroupAdded(const GroupInfo& info) override { lines << "joined " + info.groupID; }
    void onGroupMemberAdded(const GroupMembersInfo& info) override
    {
        lines << "memberAdded " + info.groupID.value_or("") + " " + info.userID.value_or("");
    }
    void onFriendApplicationAdded(const FriendApplicationInfo& info) override
    {
        lines << "friendRequest " + info.fromUserID.value_or("");
    }
    void onFriendApplicationAccepted(const FriendApplicationInfo& info) override
    {
        lines << "friendAccepted " + info.fromUserID.value_or("");
    }
    void onFriendAdded(const FriendInfo& info) override { lines << "friendAdded " + info.userID.value_or(""); }
    void onFriendInfoChanged(const FriendInfo& info) override
    {
        // Only changes keep the whole record in `friends`; onFriendAdded leaves just its line.
        lines << "friendChanged " + info.userID.value_or("");
        friends << info;
    }

    QStringList lines;
    QList<Message> messages;
    QList<FriendInfo> friends;

private:
    void conversations(const QString& kind, const QList<ConversationInfo>& list)
    {
        // One line for each conversation, such as "changed sg_b 4", so an empty list leaves no
        // trace.
        for (const auto& conversation : list)
            lines << kind + " " + conversation.conversationID + " " + QString::number(conversation.unreadCount);
    }
};
