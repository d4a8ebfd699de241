// The records in which the IM core describes groups: the group, one member of a group and one
// request to join a group. Plain values owned by whoever decoded or built them; every field may
// be absent except GroupInfo::groupID.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <optional>

// An IM group; `status` 1 disabled, 2 dissolved, 3 finished.
struct GroupInfo {
    QString groupID;
    std::optional<QString> groupName;
    std::optional<QString> notification;
    std::optional<QString> introduction;
    std::optional<QString> faceURL;
    std::optional<QString> ownerUserID;
    std::optional<qint64> createTime;
    std::optional<qint64> memberCount;
    std::optional<qint64> status;
    std::optional<QString> creatorUserID;
    std::optional<qint64> groupType;
    std::optional<QString> ex;
    std::optional<qint64> needVerification;
    std::optional<qint64> lookMemberInfo;
    std::optional<qint64> applyMemberFriend;
    std::optional<qint64> notificationUpdateTime;
    std::optional<QString> notificationUserID;

    // Fails when "groupID" is missing or null, or a value has the wrong JSON type.
    static GroupInfo fromJson(const Json& json);
    Json toJson() const;

    friend bool operator==(const GroupInfo& a, const GroupInfo& b) { return a.groupID == b.groupID; }
};

// One member of a group; an absent `roleLevel` counts as 1 where roles are shown.
struct GroupMembersInfo {
    std::optional<QString> groupID;
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> roleLevel;
    std::optional<qint64> joinTime;
    std::optional<qint64> joinSource;
    std::optional<QString> operatorUserID;
    std::optional<QString> ex;
    std::optional<qint64> muteEndTime;
    std::optional<qint64> appMangerLevel;
    std::optional<QString> inviterUserID;

    static GroupMembersInfo fromJson(const Json& json);
    Json toJson() const;

    // The same member: equal group and user ids (absent equals absent).
    friend bool operator==(const GroupMembersInfo& a, const GroupMembersInfo& b)
    {
        return a.groupID == b.groupID && a.userID == b.userID;
    }
};

// One request to join a group.
struct GroupApplicationInfo {
    std::optional<QString> groupID;
    std::optional<QString> groupName;
    std::optional<QString> notification;
    std::optional<QString> introduction;
    std::optional<QString> groupFaceURL;
    std::optional<qint64> createTime;
    std::optional<qint64> status;
    std::optional<QString> creatorUserID;
    std::optional<qint64> groupType;
    std::optional<QString> ownerUserID;
    std::optional<qint64> memberCount;
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> userFaceURL;
    std::optional<qint64> gender;
    std::optional<qint64> handleResult;
    std::optional<QString> reqMsg;
    std::optional<QString> handledMsg;
    std::optional<qint64> reqTime;
    std::optional<QString> handleUserID;
    std::optional<qint64> handledTime;
    std::optional<QString> ex;
    std::optional<qint64> joinSource;
    std::optional<QString> inviterUserID;

    static GroupApplicationInfo fromJson(const Json& json);
    Json toJson() const;
};
