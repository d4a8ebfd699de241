// Groups by id, the members of a group and the joined groups; stateless. Reached as
// Velmora::iMManager().groupManager.
#pragma once

#include "models/group_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class GroupManager {
public:
    // The groups found, possibly fewer than asked for.
    QCoro::Task<QList<GroupInfo>> getGroupsInfo(const QStringList& groupIDList) const;
    QCoro::Task<QList<GroupMembersInfo>> getGroupMembersInfo(QString groupID, const QStringList& userIDList) const;
    QCoro::Task<QList<GroupInfo>> getJoinedGroupList(std::optional<std::string> operationID = {}) const;
    QCoro::Task<bool> isJoinedGroup(QString groupID) const;
};
