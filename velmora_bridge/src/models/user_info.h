// The records in which the IM core describes people: a public profile, a friend entry, a blacklist
// entry, a full user record joining them, a friendship check answer and a friend request. Plain
// values owned by whoever decoded or built them; every field may be absent unless noted.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <optional>

// Public profile of another user.
struct PublicUserInfo {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<qint64> appMangerLevel;
    std::optional<QString> ex;

    static PublicUserInfo fromJson(const Json& json);
    Json toJson() const;
};

// One friend of the signed-in user.
struct FriendInfo {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<QString> phoneNumber;
    std::optional<QString> birthTime;
    std::optional<qint64> birth;
    std::optional<QString> email;
    std::optional<QString> remark;
    std::optional<QString> ex;
    std::optional<qint64> createTime;
    std::optional<qint64> addSource;
    std::optional<QString> operatorUserID;

    static FriendInfo fromJson(const Json& json);
    Json toJson() const;

    // The remark, else the nickname (each only when not blank, returned untrimmed), else the id
    // (empty when there is none).
    QString getShowName() const;
};

// One blocked user.
struct BlacklistInfo {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<qint64> createTime;
    std::optional<qint64> addSource;
    std::optional<QString> operatorUserID;
    std::optional<QString> ex;

    static BlacklistInfo fromJson(const Json& json);
    Json toJson() const;
};

// A user as the managers return it, also the signed-in user's own profile. Decoding fills missing
// fields from the friend entry, else the blacklist entry, else the public profile, and fails
// when no id is found anywhere.
struct UserInfo {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<QString> phoneNumber;
    std::optional<qint64> birth;
    std::optional<QString> birthTime;
    std::optional<QString> email;
    std::optional<QString> ex;
    std::optional<qint64> createTime;
    std::optional<QString> remark;
    std::optional<PublicUserInfo> publicInfo;
    std::optional<FriendInfo> friendInfo;
    std::optional<BlacklistInfo> blackInfo;
    // Whether friendInfo / blackInfo were present at decoding.
    bool isFriendship = false;
    bool isBlacklist = false;
    std::optional<qint64> globalRecvMsgOpt;
    std::optional<qint64> allowAddFriend;
    std::optional<qint64> allowBeep;
    std::optional<qint64> allowVibration;
    std::optional<qint64> forbidden;

    static UserInfo fromJson(const Json& json);
    Json toJson() const;

    // The remark, else the nickname (each only when not blank, returned untrimmed), else the id.
    QString getShowName() const;

    // Equal when both userID are equal (two absent ids count as equal).
    friend bool operator==(const UserInfo& a, const UserInfo& b) { return a.userID == b.userID; }
};

// One answer of a friendship check: `result` 1 means the two users are friends.
struct FriendshipInfo {
    std::optional<QString> userID;
    std::optional<qint64> result;

    static FriendshipInfo fromJson(const Json& json);
    Json toJson() const;
};

// One friend request, sent or received; `handleResult` 0 pending, 1 accepted, -1 refused.
struct FriendApplicationInfo {
    std::optional<QString> fromUserID;
    std::optional<QString> fromNickname;
    std::optional<QString> fromFaceURL;
    std::optional<qint64> fromGender;
    std::optional<QString> toUserID;
    std::optional<QString> toNickname;
    std::optional<QString> toFaceURL;
    std::optional<qint64> toGender;
    std::optional<qint64> handleResult;
    std::optional<QString> reqMsg;
    std::optional<qint64> createTime;
    std::optional<QString> handlerUserID;
    std::optional<QString> handleMsg;
    std::optional<qint64> handleTime;
    std::optional<QString> ex;

    static FriendApplicationInfo fromJson(const Json& json);
    Json toJson() const;
};
