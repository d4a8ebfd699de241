// UserFullInfo: the signed-in user's full profile, kept while the IM session lasts (built from the
// own UserInfo's JSON), and DepartmentInfo, one department of that profile. Plain values; every
// field may be absent except the two flags.
#pragma once

#include "utils/json_fields.h"

#include <QList>
#include <QString>
#include <optional>

struct DepartmentInfo {
    std::optional<QString> departmentID;
    std::optional<QString> departmentFaceURL;
    std::optional<QString> departmentName;
    std::optional<QString> departmentParentID;
    std::optional<qint64> departmentOrder;
    std::optional<qint64> departmentDepartmentType;
    std::optional<QString> departmentRelatedGroupID;
    std::optional<qint64> departmentCreateTime;
    std::optional<qint64> memberOrder;
    std::optional<QString> memberPosition;
    std::optional<qint64> memberLeader;
    std::optional<qint64> memberStatus;
    std::optional<qint64> memberEntryTime;
    std::optional<qint64> memberTerminationTime;
    std::optional<qint64> memberCreateTime;

    static DepartmentInfo fromJson(const Json& json);
    Json toJson() const;
};

struct UserFullInfo {
    std::optional<QString> userID;
    // Part of the IM server's profile; never filled by the application.
    std::optional<QString> password;
    std::optional<QString> account;
    std::optional<QString> phoneNumber;
    std::optional<QString> areaCode;
    std::optional<QString> nickname;
    std::optional<QString> remark;
    std::optional<QString> englishName;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<QString> mobileAreaCode;
    std::optional<QString> telephone;
    std::optional<qint64> level;
    std::optional<qint64> birth;
    std::optional<QString> email;
    std::optional<qint64> order;
    std::optional<qint64> status;
    std::optional<qint64> allowAddFriend;
    // 1 when the new-message sound is allowed.
    std::optional<qint64> allowBeep;
    // 1 when vibration is allowed.
    std::optional<qint64> allowVibration;
    std::optional<qint64> forbidden;
    std::optional<QString> ex;
    std::optional<QString> station;
    std::optional<qint64> globalRecvMsgOpt;
    // Decoding gives true when the key is missing or null.
    bool isFriendship = false;
    bool isBlacklist = false;
    std::optional<QList<DepartmentInfo>> departmentList;

    static UserFullInfo fromJson(const Json& json);
    Json toJson() const;
};
