/*
 * Pins how the user, friend, group, department and upgrade records read and write JSON, and the
 * rules some of them add on top. Three tables drive the common checks: the complete key list of
 * each record, the path of each read error, and the name shown for a user. The single tests cover
 * what a table cannot show well, above all how UserInfo fills its own fields from its nested
 * friend, blacklist and public entries and derives its two flags from them. Equality, department
 * lists and the upgrade text follow. Input goes through fromJson in nearly every case, so a record
 * that requires an id gets one even where the id is not the subject.
 */
#include "models/group_info.h"
#include "models/upgrade_info_v2.h"
#include "models/user_full_info.h"
#include "models/user_info.h"
#include "record_json.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One row of the key table. The input is given per row because some records refuse an empty
// object, and keys is the expected order joined by single spaces.
struct KeysCase {
    const char* record;
    Json (*encode)(const Json&);
    const char* input;
    const char* keys;
};

class PeopleRecordKeys : public ::testing::TestWithParam<KeysCase> { };

TEST_P(PeopleRecordKeys, WriteEveryKeyInTheirOrder)
{
    const KeysCase& c = GetParam();
    const Json written = c.encode(json(c.input));
    // Joined into one string, a missing, extra or moved key fails the same comparison, and the
    // message shows both complete lists.
    QStringList keys;
    for (const std::string& key : keysOf(written))
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys.join(' ').toStdString(), c.keys) << c.record;
}

// UserInfo and GroupInfo get an id since they fail without one; the other records accept {}. The
// output has every listed key even though the input held one key or none, so a new field in a
// record needs its key added here at the right place.
INSTANTIATE_TEST_SUITE_P(Table, PeopleRecordKeys,
    ::testing::Values(
        KeysCase{"PublicUserInfo", reencode<PublicUserInfo>, "{}", "userID nickname faceURL gender appMangerLevel ex"},
        KeysCase{"FriendInfo", reencode<FriendInfo>, "{}",
            "userID remark createTime addSource operatorUserID nickname faceURL gender phoneNumber birth birthTime "
            "email ex"},
        KeysCase{"BlacklistInfo", reencode<BlacklistInfo>, "{}",
            "userID nickname faceURL gender createTime addSource operatorUserID ex"},
        KeysCase{"FriendshipInfo", reencode<FriendshipInfo>, "{}", "userID result"},
        KeysCase{"FriendApplicationInfo", reencode<FriendApplicationInfo>, "{}",
            "fromUserID fromNickname fromFaceURL fromGender toUserID toNickname toFaceURL toGender handleResult "
            "reqMsg createTime handlerUserID handleMsg handleTime ex"},
        KeysCase{"UserInfo", reencode<UserInfo>, R"({"userID": "u1"})",
            "publicInfo friendInfo blackInfo isFriendship isBlacklist userID nickname faceURL gender phoneNumber "
            "birth birthTime email ex createTime remark globalRecvMsgOpt allowAddFriend allowBeep allowVibration "
            "forbidden"},
        KeysCase{"GroupInfo", reencode<GroupInfo>, R"({"groupID": "g1"})",
            "groupID groupName notification introduction faceURL ownerUserID createTime memberCount status "
            "creatorUserID groupType ex needVerification lookMemberInfo applyMemberFriend notificationUpdateTime "
            "notificationUserID"},
        KeysCase{"GroupMembersInfo", reencode<GroupMembersInfo>, "{}",
            "groupID userID roleLevel joinTime nickname faceURL ex joinSource operatorUserID muteEndTime "
            "appMangerLevel inviterUserID"},
        KeysCase{"GroupApplicationInfo", reencode<GroupApplicationInfo>, "{}",
            "groupID groupName notification introduction groupFaceURL createTime status creatorUserID groupType "
            "ownerUserID memberCount userID nickname userFaceURL gender handleResult reqMsg handledMsg reqTime "
            "handleUserID handledTime ex inviterUserID joinSource"},
        KeysCase{"UserFullInfo", reencode<UserFullInfo>, "{}",
            "userID password account phoneNumber areaCode nickname remark englishName faceURL gender "
            "mobileAreaCode telephone level birth email order status allowAddFriend allowBeep allowVibration "
            "forbidden station ex globalRecvMsgOpt isFriendship isBlacklist departmentList"},
        KeysCase{"DepartmentInfo", reencode<DepartmentInfo>, "{}",
            "departmentID departmentFaceURL departmentName departmentParentID departmentOrder "
            "departmentDepartmentType departmentRelatedGroupID departmentCreateTime memberOrder memberPosition "
            "memberLeader memberStatus memberEntryTime memberTerminationTime memberCreateTime"},
        KeysCase{"UpgradeInfoV2", reencode<UpgradeInfoV2>, "{}",
            "downloadAndroidURL downloadIOSURL downloadMacOSURL downloadWindowsURL downloadLinuxURL buildVersion "
            "needForceUpdate buildUpdateDescription"}));

TEST(UserInfo, IdAloneGivesFalseFlagsAndNullsElsewhere)
{
    const UserInfo user = UserInfo::fromJson(json(R"({"userID": "u1"})"));
    EXPECT_EQ(user.userID, QStringLiteral("u1"));
    const Json written = user.toJson();
    // Goes over the whole output, so a field added later is covered too: unless it is one of the
    // three exceptions, it has to be null when only an id was given. The nested entries
    // publicInfo, friendInfo and blackInfo fall under the same rule.
    for (const auto& item : written.items()) {
        if (item.key() == "userID")
            EXPECT_EQ(item.value(), "u1");
        else if (item.key() == "isFriendship" || item.key() == "isBlacklist")
            EXPECT_EQ(item.value(), false) << item.key();
        else
            EXPECT_TRUE(item.value().is_null()) << item.key();
    }
}

TEST(UserInfo, FillsMissingFieldsFromTheFriendEntryFirst)
{
    // All three entries offer an id and a nickname, which shows the order of choice. The record's
    // own nickname stays, and its missing userID comes from the friend entry as "u1", not "blk" or
    // "pub".
    const UserInfo user = UserInfo::fromJson(json(R"({
        "publicInfo": {"userID": "pub", "nickname": "公开名"},
        "friendInfo": {"userID": "u1", "nickname": "好友", "remark": "老王", "phoneNumber": "138", "gender": 1},
        "blackInfo": {"userID": "blk", "nickname": "黑名单"},
        "nickname": "自己的名字", "isFriendship": false})"));
    // The input says false, but the flag follows the presence of friendInfo. In the same way
    // blackInfo alone makes the user blacklisted.
    EXPECT_TRUE(user.isFriendship);
    EXPECT_TRUE(user.isBlacklist);
    EXPECT_EQ(user.userID, QStringLiteral("u1"));
    EXPECT_EQ(user.nickname, QStringLiteral("自己的名字"));
    EXPECT_EQ(user.remark, QStringLiteral("老王"));
    EXPECT_EQ(user.phoneNumber, QStringLiteral("138"));
    EXPECT_EQ(user.gender, 1);
    // Neither the record nor an entry has a face URL, so the field stays unset and is not turned
    // into empty text.
    EXPECT_FALSE(user.faceURL);
}

TEST(UserInfo, FallsBackToTheBlacklistThenThePublicProfile)
{
    // Without a friend entry the blacklist entry comes next, ahead of the public one: the id is
    // "b1", not "pub".
    const UserInfo blocked = UserInfo::fromJson(json(R"({
        "publicInfo": {"userID": "pub"}, "blackInfo": {"userID": "b1", "nickname": "黑", "ex": "x"}})"));
    EXPECT_FALSE(blocked.isFriendship);
    EXPECT_TRUE(blocked.isBlacklist);
    EXPECT_EQ(blocked.userID, QStringLiteral("b1"));
    EXPECT_EQ(blocked.ex, QStringLiteral("x"));

    // The opposite case to the friend test: both flags are given as true, but no entry backs them,
    // so both end up false. A public profile says nothing about either.
    const UserInfo stranger = UserInfo::fromJson(json(R"({"publicInfo": {"userID": "p1", "nickname": "路人"},
        "isFriendship": true, "isBlacklist": true})"));
    EXPECT_FALSE(stranger.isFriendship);
    EXPECT_FALSE(stranger.isBlacklist);
    EXPECT_EQ(stranger.userID, QStringLiteral("p1"));
    EXPECT_EQ(stranger.nickname, QStringLiteral("路人"));
    // The public entry holds no phone number here, and nothing else can supply one.
    EXPECT_FALSE(stranger.phoneNumber);
}

TEST(UserInfo, KeepsItsFlagsThroughItsOwnJsonBecauseTheEntriesTravelWithIt)
{
    const Json original = json(R"({"friendInfo": {"userID": "u1", "remark": "r"}, "allowBeep": 1})");
    // The first pass lifts userID and remark out of friendInfo and writes the entry as well. The
    // second pass finds that entry again, which is what keeps isFriendship true; with the entry
    // left out of toJson the flag would be lost.
    const Json once = reencode<UserInfo>(original);
    EXPECT_EQ(reencode<UserInfo>(once).dump(), once.dump());
    EXPECT_EQ(once["isFriendship"], true);
    EXPECT_EQ(once["remark"], "r");
}

// One row of the failure table: a record type, an input, and the path it must fail with or "no
// error" where the input has to pass.
struct PeopleFailureCase {
    const char* record;
    std::string (*decode)(const Json&);
    const char* input;
    const char* path;
};

class PeopleRecordFailures : public ::testing::TestWithParam<PeopleFailureCase> { };

TEST_P(PeopleRecordFailures, FailOnWrongTypesAndMissingIds)
{
    const PeopleFailureCase& c = GetParam();
    EXPECT_EQ(c.decode(json(c.input)), c.path) << c.record << " " << c.input;
}

// The id of a user is checked after the entries had their chance to supply it. A friend entry
// without an id is valid by itself, so that failure is reported as userID and not as
// friendInfo.userID. A null is fine for an optional field such as gender but not for groupID.
// Numbers are judged by their JSON type, so -1.0 is refused although it is whole, and 0 does not
// pass as a boolean.
INSTANTIATE_TEST_SUITE_P(Table, PeopleRecordFailures,
    ::testing::Values(PeopleFailureCase{"UserInfo", failurePath<UserInfo>, "{}", "userID"},
        PeopleFailureCase{"UserInfo", failurePath<UserInfo>, R"({"friendInfo": {"nickname": "n"}})", "userID"},
        PeopleFailureCase{"UserInfo", failurePath<UserInfo>, R"({"userID": "u", "gender": "1"})", "gender"},
        PeopleFailureCase{"UserInfo", failurePath<UserInfo>, R"({"userID": "u", "gender": null})", "no error"},
        PeopleFailureCase{"UserInfo", failurePath<UserInfo>, R"({"userID": "u", "publicInfo": "p"})", "publicInfo"},
        PeopleFailureCase{"UserInfo", failurePath<UserInfo>, R"({"friendInfo": {"userID": 5}})", "friendInfo.userID"},
        PeopleFailureCase{"PublicUserInfo", failurePath<PublicUserInfo>, "{}", "no error"},
        PeopleFailureCase{"FriendInfo", failurePath<FriendInfo>, "{}", "no error"},
        PeopleFailureCase{
            "FriendApplicationInfo", failurePath<FriendApplicationInfo>, R"({"handleResult": -1.0})", "handleResult"},
        PeopleFailureCase{"GroupInfo", failurePath<GroupInfo>, R"({"groupName": "g"})", "groupID"},
        PeopleFailureCase{"GroupInfo", failurePath<GroupInfo>, R"({"groupID": null})", "groupID"},
        PeopleFailureCase{"GroupInfo", failurePath<GroupInfo>, R"({"groupID": 7})", "groupID"},
        PeopleFailureCase{
            "GroupInfo", failurePath<GroupInfo>, R"({"groupID": "g", "memberCount": 3.5})", "memberCount"},
        PeopleFailureCase{"GroupMembersInfo", failurePath<GroupMembersInfo>, R"({"roleLevel": "1"})", "roleLevel"},
        PeopleFailureCase{"GroupApplicationInfo", failurePath<GroupApplicationInfo>, R"({"reqTime": "0"})", "reqTime"},
        PeopleFailureCase{"UserFullInfo", failurePath<UserFullInfo>, R"({"departmentList": [1]})", "departmentList[0]"},
        PeopleFailureCase{"UserFullInfo", failurePath<UserFullInfo>, R"({"departmentList": {}})", "departmentList"},
        PeopleFailureCase{"UserFullInfo", failurePath<UserFullInfo>, R"({"isBlacklist": 0})", "isBlacklist"},
        PeopleFailureCase{
            "UpgradeInfoV2", failurePath<UpgradeInfoV2>, R"({"needForceUpdate": "true"})", "needForceUpdate"}));

// Here record holds the JSON text itself, not a type name as in the tables above.
struct ShowNameCase {
    const char* record;
    const char* expected;
};

class ShowName : public ::testing::TestWithParam<ShowNameCase> { };

TEST_P(ShowName, PrefersANonBlankRemarkThenNicknameThenTheId)
{
    // The same JSON is read as both types, so UserInfo and FriendInfo are held to one naming rule.
    // Each row needs a userID because UserInfo would not decode without it.
    const Json input = json(GetParam().record);
    EXPECT_EQ(UserInfo::fromJson(input).getShowName(), QString::fromUtf8(GetParam().expected)) << GetParam().record;
    EXPECT_EQ(FriendInfo::fromJson(input).getShowName(), QString::fromUtf8(GetParam().expected));
}

// Blank means empty or only white space, tabs included. The check does not trim what is returned:
// a remark of three spaces is passed over, and the nickname " 王 " comes back with its spaces. When
// both are blank the id is shown.
INSTANTIATE_TEST_SUITE_P(Table, ShowName,
    ::testing::Values(ShowNameCase{R"({"userID": "u1", "remark": "老王", "nickname": "王"})", "老王"},
        ShowNameCase{R"({"userID": "u1", "remark": "   ", "nickname": " 王 "})", " 王 "},
        ShowNameCase{R"({"userID": "u1", "remark": "", "nickname": "\t"})", "u1"},
        ShowNameCase{R"({"userID": "u1"})", "u1"}));

TEST(FriendInfo, ShowNameWithoutAnyNameIsEmpty)
{
    // With the id missing too, the last fallback gives an empty string. QString compares null and
    // empty as equal, so this does not tell the two apart.
    EXPECT_EQ(FriendInfo().getShowName(), QString());
}

TEST(PeopleEquality, GoesByTheIdentityFields)
{
    const auto user = [](const char* text) { return UserInfo::fromJson(json(text)); };
    // The nicknames differ and the users are still equal, as the id alone decides.
    EXPECT_EQ(user(R"({"userID": "u1", "nickname": "a"})"), user(R"({"userID": "u1", "nickname": "b"})"));
    EXPECT_FALSE(user(R"({"userID": "u1"})") == user(R"({"userID": "u2"})"));
    // Built directly, because fromJson refuses a user without an id.
    UserInfo a;
    a.nickname = QStringLiteral("a");
    UserInfo b;
    b.nickname = QStringLiteral("b");
    // Two unset ids count as the same id, so such users are equal whatever else they hold. An
    // unset id differs from a set one, as the next check shows.
    EXPECT_EQ(a, b) << "two users without an id";
    EXPECT_FALSE(user(R"({"userID": "u1"})") == a);

    const auto group = [](const char* text) { return GroupInfo::fromJson(json(text)); };
    // A differing member count does not matter; groups compare by groupID.
    EXPECT_EQ(group(R"({"groupID": "g1", "memberCount": 1})"), group(R"({"groupID": "g1"})"));
    EXPECT_FALSE(group(R"({"groupID": "g1"})") == group(R"({"groupID": "g2"})"));

    const auto member = [](const char* text) { return GroupMembersInfo::fromJson(json(text)); };
    EXPECT_EQ(member(R"({"nickname": "a"})"), member(R"({"nickname": "b"})")) << "two members without ids";
    EXPECT_EQ(member(R"({"groupID": "g1", "userID": "u1", "nickname": "a"})"),
        member(R"({"groupID": "g1", "userID": "u1", "nickname": "b"})"));
    // A member is identified by group and user together: the same user in another group is another
    // member, and an unset userID does not match a set one.
    EXPECT_FALSE(member(R"({"groupID": "g1", "userID": "u1"})") == member(R"({"groupID": "g2", "userID": "u1"})"));
    EXPECT_FALSE(member(R"({"groupID": "g1", "userID": "u1"})") == member(R"({"groupID": "g1"})"));
}

TEST(UserFullInfo, ReadsTheOwnUserInfoJson)
{
    // Takes the output of UserInfo as input, so the two records must agree on shared key names and
    // types. Keys that UserFullInfo does not write, such as publicInfo, must not make the read
    // fail.
    const Json own = UserInfo::fromJson(json(R"({"userID": "u1", "nickname": "我", "allowBeep": 1})")).toJson();
    const UserFullInfo full = UserFullInfo::fromJson(own);
    EXPECT_EQ(full.userID, QStringLiteral("u1"));
    EXPECT_EQ(full.nickname, QStringLiteral("我"));
    EXPECT_EQ(full.allowBeep, 1);
    // UserInfo wrote an explicit false for both flags, and it is kept.
    EXPECT_FALSE(full.isFriendship);
    EXPECT_FALSE(full.isBlacklist);
    EXPECT_FALSE(full.departmentList);

    // With a null, isFriendship reads as true, while the isBlacklist that is not given reads as
    // false. The two flags therefore do not share one fallback.
    const UserFullInfo bare = UserFullInfo::fromJson(json(R"({"isFriendship": null})"));
    EXPECT_TRUE(bare.isFriendship);
    EXPECT_FALSE(bare.isBlacklist);
}

TEST(UserFullInfo, KeepsDepartmentsInOrderAndAnEmptyListEmpty)
{
    const UserFullInfo two = UserFullInfo::fromJson(json(R"({"departmentList": [
        {"departmentID": "d1", "memberLeader": 1}, {"departmentID": "d2", "departmentName": "研发部"}]})"));
    // Both assertions guard what follows, which dereferences the list and indexes it up to 1.
    ASSERT_TRUE(two.departmentList);
    ASSERT_EQ(two.departmentList->size(), 2);
    EXPECT_EQ(two.departmentList->at(0).departmentID, QStringLiteral("d1"));
    EXPECT_EQ(two.departmentList->at(1).departmentName, QStringLiteral("研发部"));
    EXPECT_EQ(two.toJson()["departmentList"][0]["memberLeader"], 1);

    // An empty list stays set and is written as [], so it can be told from a list that was not
    // given.
    const UserFullInfo none = UserFullInfo::fromJson(json(R"({"departmentList": []})"));
    ASSERT_TRUE(none.departmentList);
    EXPECT_TRUE(none.departmentList->isEmpty());
    EXPECT_EQ(none.toJson()["departmentList"].dump(), "[]");
}

TEST(UpgradeInfoV2, EmptyAnswerWritesEightNullsAndItsTextIsItsJson)
{
    const Json empty = reencode<UpgradeInfoV2>(Json::object());
    // This loop looks at values only. That there are eight keys, and in which order, is held by
    // the key table above.
    for (const auto& item : empty.items())
        EXPECT_TRUE(item.value().is_null()) << item.key();

    // The keys stand in the writer's order with nulls spelled out, because toString is compared
    // with the compact dump of this very object as text.
    const Json answer = json(R"({"downloadAndroidURL": null, "downloadIOSURL": null, "downloadMacOSURL": null,
        "downloadWindowsURL": "https://x.cn/t.exe", "downloadLinuxURL": null, "buildVersion": "1.6.9",
        "needForceUpdate": true, "buildUpdateDescription": "修复"})");
    const UpgradeInfoV2 info = UpgradeInfoV2::fromJson(answer);
    EXPECT_EQ(info.toString().toStdString(), answer.dump());
}

} // namespace
