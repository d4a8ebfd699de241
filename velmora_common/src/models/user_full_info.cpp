/*
 * Converts user profiles and their department entries between JSON and structs, by fixed key names
 * used alike for reading and writing. A profile holds a list of department records, so
 * UserFullInfo builds on DepartmentInfo. Apart from two flags that get defaults, a value is handed
 * over just as the field reader returns it. A new field has to be added to the struct, to fromJson
 * and to toJson, or it is lost on a round trip.
 */
#include "models/user_full_info.h"

DepartmentInfo DepartmentInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Eight keys describe the department and seven the user's membership in it. The prefixes keep
    // like names apart: departmentOrder and memberOrder are separate values, as are the two
    // CreateTime keys.
    return {
        .departmentID = in.text("departmentID"),
        .departmentFaceURL = in.text("departmentFaceURL"),
        .departmentName = in.text("departmentName"),
        .departmentParentID = in.text("departmentParentID"),
        .departmentOrder = in.integer("departmentOrder"),
        .departmentDepartmentType = in.integer("departmentDepartmentType"),
        .departmentRelatedGroupID = in.text("departmentRelatedGroupID"),
        .departmentCreateTime = in.integer("departmentCreateTime"),
        .memberOrder = in.integer("memberOrder"),
        .memberPosition = in.text("memberPosition"),
        .memberLeader = in.integer("memberLeader"),
        .memberStatus = in.integer("memberStatus"),
        .memberEntryTime = in.integer("memberEntryTime"),
        .memberTerminationTime = in.integer("memberTerminationTime"),
        .memberCreateTime = in.integer("memberCreateTime"),
    };
}

Json DepartmentInfo::toJson() const
{
    // The keys must match those of fromJson letter for letter, since a misspelt one would be
    // written but not found again.
    return JsonFieldWriter()
        .put("departmentID", departmentID)
        .put("departmentFaceURL", departmentFaceURL)
        .put("departmentName", departmentName)
        .put("departmentParentID", departmentParentID)
        .put("departmentOrder", departmentOrder)
        .put("departmentDepartmentType", departmentDepartmentType)
        .put("departmentRelatedGroupID", departmentRelatedGroupID)
        .put("departmentCreateTime", departmentCreateTime)
        .put("memberOrder", memberOrder)
        .put("memberPosition", memberPosition)
        .put("memberLeader", memberLeader)
        .put("memberStatus", memberStatus)
        .put("memberEntryTime", memberEntryTime)
        .put("memberTerminationTime", memberTerminationTime)
        .put("memberCreateTime", memberCreateTime)
        .take();
}

UserFullInfo UserFullInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Switches such as allowBeep, allowVibration and forbidden are read as integers, unlike
    // isFriendship and isBlacklist, which are JSON booleans. Those two are also the only fields
    // with a fallback: an answer without them counts as a friend who is not blacklisted.
    return {
        .userID = in.text("userID"),
        .password = in.text("password"),
        .account = in.text("account"),
        .phoneNumber = in.text("phoneNumber"),
        .areaCode = in.text("areaCode"),
        .nickname = in.text("nickname"),
        .remark = in.text("remark"),
        .englishName = in.text("englishName"),
        .faceURL = in.text("faceURL"),
        .gender = in.integer("gender"),
        .mobileAreaCode = in.text("mobileAreaCode"),
        .telephone = in.text("telephone"),
        .level = in.integer("level"),
        .birth = in.integer("birth"),
        .email = in.text("email"),
        .order = in.integer("order"),
        .status = in.integer("status"),
        .allowAddFriend = in.integer("allowAddFriend"),
        .allowBeep = in.integer("allowBeep"),
        .allowVibration = in.integer("allowVibration"),
        .forbidden = in.integer("forbidden"),
        .ex = in.text("ex"),
        .station = in.text("station"),
        .globalRecvMsgOpt = in.integer("globalRecvMsgOpt"),
        .isFriendship = in.flag("isFriendship").value_or(true),
        .isBlacklist = in.flag("isBlacklist").value_or(false),
        .departmentList = in.records<DepartmentInfo>("departmentList"),
    };
}

Json UserFullInfo::toJson() const
{
    // The defaults become explicit here: a profile read from {} is written with "isFriendship"
    // true and "isBlacklist" false. The password is written with the rest, so handle the result as
    // private data. "station" comes before "ex", the reverse of fromJson, which does no harm
    // because fields are found by key.
    return JsonFieldWriter()
        .put("userID", userID)
        .put("password", password)
        .put("account", account)
        .put("phoneNumber", phoneNumber)
        .put("areaCode", areaCode)
        .put("nickname", nickname)
        .put("remark", remark)
        .put("englishName", englishName)
        .put("faceURL", faceURL)
        .put("gender", gender)
        .put("mobileAreaCode", mobileAreaCode)
        .put("telephone", telephone)
        .put("level", level)
        .put("birth", birth)
        .put("email", email)
        .put("order", order)
        .put("status", status)
        .put("allowAddFriend", allowAddFriend)
        .put("allowBeep", allowBeep)
        .put("allowVibration", allowVibration)
        .put("forbidden", forbidden)
        .put("station", station)
        .put("ex", ex)
        .put("globalRecvMsgOpt", globalRecvMsgOpt)
        .put("isFriendship", isFriendship)
        .put("isBlacklist", isBlacklist)
        .putRecords("departmentList", departmentList)
        .take();
}
