/*
 * Builds the JSON arguments for the friend operations and hands them to shared request helpers,
 * returning their tasks directly. Nothing is kept between calls. The argument shapes differ: the
 * add, accept and refuse requests wrap their fields in a "data" object, while the others pass them
 * at the top level.
 */
#include "manager/friendship_manager.h"

#include "manager/manager_requests.h"

#include <QDebug>

using namespace manager_requests;

QCoro::Task<QList<FriendshipInfo>> FriendshipManager::checkFriend(const QStringList& userIDList) const
{
    // The ids are converted to JSON before the helper is called, so the task does not refer to the
    // caller's list.
    return listOf<FriendshipInfo>("CheckFriend", {{"userIDList", texts(userIDList)}});
}

QCoro::Task<void> FriendshipManager::deleteFriend(QString userID) const
{
    return none("DeleteFriend", {{"userID", userID}});
}

QCoro::Task<void> FriendshipManager::addFriend(QString userID, QString reason) const
{
    qDebug().noquote() << "addFriend userID: " + userID + ", reason: " + reason + ", operationID: null";
    return none("AddFriend", {{"data", {{"toUserID", userID}, {"reqMsg", reason}}}});
}

QCoro::Task<void> FriendshipManager::acceptFriendApplication(QString userID) const
{
    // The reply text is fixed, so callers cannot supply their own; refusing works the same way.
    return none("AcceptFriendApplication", {{"data", {{"toUserID", userID}, {"handleMsg", "ok, i agree"}}}});
}

QCoro::Task<void> FriendshipManager::refuseFriendApplication(QString userID) const
{
    return none("RefuseFriendApplication", {{"data", {{"toUserID", userID}, {"handleMsg", "no!"}}}});
}

QCoro::Task<QList<UserInfo>> FriendshipManager::getBlacklist() const
{
    return listOf<UserInfo>("GetBlacklist", Json::object());
}

QCoro::Task<QList<FriendInfo>> FriendshipManager::getFriendList() const
{
    return listOf<FriendInfo>("GetFriendList", {{"filterBlack", true}});
}

QCoro::Task<QList<FriendInfo>> FriendshipManager::getFriendsInfo(const QStringList& userIDList) const
{
    // Unlike getFriendList, this turns the blacklist filter off, so a blocked friend asked for by
    // id is not filtered out.
    return listOf<FriendInfo>("GetFriendsInfo", {{"userIDList", texts(userIDList)}, {"filterBlack", false}});
}

QCoro::Task<QList<FriendApplicationInfo>> FriendshipManager::getFriendApplicationListAsRecipient() const
{
    return listOf<FriendApplicationInfo>("GetFriendApplicationListAsRecipient", Json::object());
}
