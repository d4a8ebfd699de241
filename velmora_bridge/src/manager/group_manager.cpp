/*
 * Requests group records by id, group members or the joined groups through shared helpers. The
 * membership check has no request of its own: it fetches the whole joined list and searches it.
 */
#include "manager/group_manager.h"

#include "manager/manager_requests.h"

#include <algorithm>

using namespace manager_requests;

QCoro::Task<QList<GroupInfo>> GroupManager::getGroupsInfo(const QStringList& groupIDList) const
{
    return listOf<GroupInfo>("getGroupsInfo", {{"groupIDList", texts(groupIDList)}});
}

QCoro::Task<QList<GroupMembersInfo>> GroupManager::getGroupMembersInfo(
    QString groupID, const QStringList& userIDList) const
{
    return listOf<GroupMembersInfo>("GetGroupMembersInfo", {{"groupID", groupID}, {"userIDList", texts(userIDList)}});
}

QCoro::Task<QList<GroupInfo>> GroupManager::getJoinedGroupList(std::optional<std::string> operationID) const
{
    return listOf<GroupInfo>("GetJoinedGroupList", Json::object(), std::move(operationID));
}

QCoro::Task<bool> GroupManager::isJoinedGroup(QString groupID) const
{
    // A failed request throws out of this co_await, so false means the list arrived without the
    // group. `groupID` is a by-value parameter and survives the suspension.
    const QList<GroupInfo> joined = co_await getJoinedGroupList(IMUtils::checkOperationID());
    co_return std::any_of(
        joined.begin(), joined.end(), [&](const GroupInfo& group) { return group.groupID == groupID; });
}
