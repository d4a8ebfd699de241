// Friends of the signed-in user: checks, adding and deleting, friend requests, the blacklist;
// stateless. Reached as Velmora::iMManager().friendshipManager.
#pragma once

#include "models/user_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class FriendshipManager {
public:
    QCoro::Task<QList<FriendshipInfo>> checkFriend(const QStringList& userIDList) const;
    QCoro::Task<void> deleteFriend(QString userID) const;
    QCoro::Task<void> addFriend(QString userID, QString reason) const;
    // `userID` is the sender of the request (its fromUserID).
    QCoro::Task<void> acceptFriendApplication(QString userID) const;
    QCoro::Task<void> refuseFriendApplication(QString userID) const;
    QCoro::Task<QList<UserInfo>> getBlacklist() const;
    // Friends without the blocked ones.
    QCoro::Task<QList<FriendInfo>> getFriendList() const;
    QCoro::Task<QList<FriendInfo>> getFriendsInfo(const QStringList& userIDList) const;
    QCoro::Task<QList<FriendApplicationInfo>> getFriendApplicationListAsRecipient() const;
};
