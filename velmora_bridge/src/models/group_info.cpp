/*
 * Converts three group records to and from JSON: the group itself, one member and one join
 * request. Each fromJson wraps its input in a JsonFieldReader and fills the struct in a single
 * braced list; each toJson chains puts on a temporary JsonFieldWriter and ends with take, which
 * hands over the result. The key strings are the contract between the two directions, so a key
 * must be spelled alike in the reader and the writer of a record. The methods keep no state
 * between calls and can be used in any order.
 */
#include "models/group_info.h"

// Reads groupID with requiredText because it is the one field that is not optional and the one
// operator== compares; a group without it could not be told from another.
GroupInfo GroupInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The designators have to follow the declaration order of the struct, as C++20 demands, so a
    // new field goes in the same place in both. A field left out of this list still compiles and
    // just stays absent after decoding.
    return {
        .groupID = in.requiredText("groupID"),
        .groupName = in.text("groupName"),
        .notification = in.text("notification"),
        .introduction = in.text("introduction"),
        .faceURL = in.text("faceURL"),
        .ownerUserID = in.text("ownerUserID"),
        .createTime = in.integer("createTime"),
        .memberCount = in.integer("memberCount"),
        .status = in.integer("status"),
        .creatorUserID = in.text("creatorUserID"),
        .groupType = in.integer("groupType"),
        .ex = in.text("ex"),
        .needVerification = in.integer("needVerification"),
        .lookMemberInfo = in.integer("lookMemberInfo"),
        .applyMemberFriend = in.integer("applyMemberFriend"),
        .notificationUpdateTime = in.integer("notificationUpdateTime"),
        .notificationUserID = in.text("notificationUserID"),
    };
}

// Writes the same 17 keys that fromJson reads. A key added on one side only would lose its value
// when a group is written and read again.
Json GroupInfo::toJson() const
{
    return JsonFieldWriter()
        .put("groupID", groupID)
        .put("groupName", groupName)
        .put("notification", notification)
        .put("introduction", introduction)
        .put("faceURL", faceURL)
        .put("ownerUserID", ownerUserID)
        .put("createTime", createTime)
        .put("memberCount", memberCount)
        .put("status", status)
        .put("creatorUserID", creatorUserID)
        .put("groupType", groupType)
        .put("ex", ex)
        .put("needVerification", needVerification)
        .put("lookMemberInfo", lookMemberInfo)
        .put("applyMemberFriend", applyMemberFriend)
        .put("notificationUpdateTime", notificationUpdateTime)
        .put("notificationUserID", notificationUserID)
        .take();
}

// No id is required here, unlike in GroupInfo: an empty object decodes to a member with every
// field absent, and two such members compare equal.
GroupMembersInfo GroupMembersInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .groupID = in.text("groupID"),
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .faceURL = in.text("faceURL"),
        .roleLevel = in.integer("roleLevel"),
        .joinTime = in.integer("joinTime"),
        .joinSource = in.integer("joinSource"),
        .operatorUserID = in.text("operatorUserID"),
        .ex = in.text("ex"),
        .muteEndTime = in.integer("muteEndTime"),
        .appMangerLevel = in.integer("appMangerLevel"),
        .inviterUserID = in.text("inviterUserID"),
    };
}

Json GroupMembersInfo::toJson() const
{
    // The order differs from the struct, with roleLevel and joinTime ahead of nickname and
    // faceURL. That does not matter to fromJson, which looks up each value by its key. The
    // spelling appMangerLevel must stay the same here and in the reader.
    return JsonFieldWriter()
        .put("groupID", groupID)
        .put("userID", userID)
        .put("roleLevel", roleLevel)
        .put("joinTime", joinTime)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("ex", ex)
        .put("joinSource", joinSource)
        .put("operatorUserID", operatorUserID)
        .put("muteEndTime", muteEndTime)
        .put("appMangerLevel", appMangerLevel)
        .put("inviterUserID", inviterUserID)
        .take();
}

GroupApplicationInfo GroupApplicationInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Data of the group and of the user lies side by side in one flat object, so the pictures have
    // separate keys, groupFaceURL and userFaceURL, where the other two records use faceURL.
    return {
        .groupID = in.text("groupID"),
        .groupName = in.text("groupName"),
        .notification = in.text("notification"),
        .introduction = in.text("introduction"),
        .groupFaceURL = in.text("groupFaceURL"),
        .createTime = in.integer("createTime"),
        .status = in.integer("status"),
        .creatorUserID = in.text("creatorUserID"),
        .groupType = in.integer("groupType"),
        .ownerUserID = in.text("ownerUserID"),
        .memberCount = in.integer("memberCount"),
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .userFaceURL = in.text("userFaceURL"),
        .gender = in.integer("gender"),
        .handleResult = in.integer("handleResult"),
        .reqMsg = in.text("reqMsg"),
        .handledMsg = in.text("handledMsg"),
        .reqTime = in.integer("reqTime"),
        .handleUserID = in.text("handleUserID"),
        .handledTime = in.integer("handledTime"),
        .ex = in.text("ex"),
        .joinSource = in.integer("joinSource"),
        .inviterUserID = in.text("inviterUserID"),
    };
}

// Writes the 24 keys that fromJson reads; only inviterUserID and joinSource swap places compared
// with the struct.
Json GroupApplicationInfo::toJson() const
{
    return JsonFieldWriter()
        .put("groupID", groupID)
        .put("groupName", groupName)
        .put("notification", notification)
        .put("introduction", introduction)
        .put("groupFaceURL", groupFaceURL)
        .put("createTime", createTime)
        .put("status", status)
        .put("creatorUserID", creatorUserID)
        .put("groupType", groupType)
        .put("ownerUserID", ownerUserID)
        .put("memberCount", memberCount)
        .put("userID", userID)
        .put("nickname", nickname)
        .put("userFaceURL", userFaceURL)
        .put("gender", gender)
        .put("handleResult", handleResult)
        .put("reqMsg", reqMsg)
        .put("handledMsg", handledMsg)
        .put("reqTime", reqTime)
        .put("handleUserID", handleUserID)
        .put("handledTime", handledTime)
        .put("ex", ex)
        .put("inviterUserID", inviterUserID)
        .put("joinSource", joinSource)
        .take();
}
