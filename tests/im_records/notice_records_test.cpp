/*
 * Decodes JSON into revoke, receipt, message-page and notice records, encodes them again, and pins
 * the written text, the key order and the error paths. The record_json.h helpers do the round
 * trips: reencode runs fromJson and then toJson, keysOf lists the written keys in order, and
 * failurePath turns a JsonReadError into its key path. Single tests cover the rules of one record,
 * while two tables run one check over several record types through function pointers to those
 * templates. The tests share no state and can run in any order. Much of the output is compared as
 * text, so moving a key in a toJson can break a test although no value changed.
 */
#include "models/advanced_message.h"
#include "models/notification_records.h"
#include "models/read_receipt_info.h"
#include "models/revoked_info.h"
#include "record_json.h"

#include <gtest/gtest.h>

namespace {

TEST(RevokedInfo, SurvivesTheRevokeNoticeDetailText)
{
    // A field that was not given is still written, as null, so an empty object comes back with all
    // nine keys in the writer's order.
    EXPECT_EQ(reencode<RevokedInfo>(Json::object()).dump(),
        R"({"revokerID":null,"revokerRole":null,"revokerNickname":null,"clientMsgID":null,"revokeTime":null,)"
        R"("sourceMessageSendTime":null,"sourceMessageSendID":null,"sourceMessageSenderNickname":null,)"
        R"("sessionType":null})");

    const Json revoked = json(R"({"revokerID": "u1", "revokerRole": 2, "revokerNickname": "张三", "clientMsgID": "c9",
        "revokeTime": 1700000000100, "sourceMessageSendTime": 1700000000000, "sourceMessageSendID": "u2",
        "sourceMessageSenderNickname": "李四", "sessionType": 3})");
    // The record goes through text here: dump, parse, decode and dump again. The result is
    // compared as a string, so the keys of the input above must stand in the order in which toJson
    // writes them.
    const std::string detail = RevokedInfo::fromJson(revoked).toJson().dump();
    EXPECT_EQ(RevokedInfo::fromJson(Json::parse(detail)).toJson().dump(), revoked.dump());
    // A number in quotes is not converted; the read fails and names the key.
    EXPECT_EQ(failurePath<RevokedInfo>(json(R"({"revokeTime": "1"})")), "revokeTime");
}

TEST(ReadReceiptInfo, PrefersUidAndWritesOnlyUserID)
{
    // Both keys feed the one userID field, and uid wins when both hold text: "a" is kept and "b"
    // is ignored.
    const ReadReceiptInfo both = ReadReceiptInfo::fromJson(json(R"({"uid": "a", "userID": "b"})"));
    EXPECT_EQ(both.userID, QStringLiteral("a"));
    // A null uid counts as not given, so the reader goes on to userID.
    const ReadReceiptInfo nullUid = ReadReceiptInfo::fromJson(json(R"({"uid": null, "userID": "b"})"));
    EXPECT_EQ(nullUid.userID, QStringLiteral("b"));
    // The list is complete: neither uid nor groupID is written back, whichever key the id came
    // from.
    EXPECT_EQ(keysOf(nullUid.toJson()),
        (std::vector<std::string>{"userID", "msgIDList", "readTime", "msgFrom", "contentType", "sessionType"}));
    // Only null or a missing uid leads on to userID. A uid of the wrong type is an error under its
    // own name.
    EXPECT_EQ(failurePath<ReadReceiptInfo>(json(R"({"uid": 1})")), "uid");
}

TEST(ReadReceiptInfo, ChecksButDropsTheGroupAndReadsIdsAsText)
{
    // The 7 in the list is a JSON number. It becomes the text "7" and is written back in quotes,
    // so this record does not return its input unchanged.
    const ReadReceiptInfo receipt
        = ReadReceiptInfo::fromJson(json(R"({"groupID": "g1", "msgIDList": ["c1", 7], "readTime": 5})"));
    EXPECT_EQ(receipt.msgIDList, QStringList({"c1", "7"}));
    EXPECT_EQ(receipt.toJson().dump(),
        R"({"userID":null,"msgIDList":["c1","7"],"readTime":5,"msgFrom":null,"contentType":null,"sessionType":null})");
    // The group id appears nowhere in the output, yet its type is still checked, so a numeric one
    // fails the whole receipt.
    EXPECT_EQ(failurePath<ReadReceiptInfo>(json(R"({"groupID": 1})")), "groupID");
    // Text in place of the id list raises no error but leaves the list unset. That is more lenient
    // than messageList, where a value that is not an array fails in the table below.
    EXPECT_FALSE(ReadReceiptInfo::fromJson(json(R"({"msgIDList": "c1"})")).msgIDList);
}

TEST(AdvancedMessage, ReadsAPageOfMessages)
{
    const AdvancedMessage last
        = AdvancedMessage::fromJson(json(R"({"messageList": [], "isEnd": true, "lastMinSeq": 0})"));
    // An empty page must hold a list of no messages, not an unset one. The assertion also stops
    // the test before the next line dereferences the optional.
    ASSERT_TRUE(last.messageList);
    EXPECT_TRUE(last.messageList->isEmpty());
    EXPECT_EQ(last.isEnd, true);
    EXPECT_EQ(last.lastMinSeq, 0);
    // errCode and errMsg were not in the input and come out as null between the given keys.
    EXPECT_EQ(last.toJson().dump(), R"({"messageList":[],"isEnd":true,"errCode":null,"errMsg":null,"lastMinSeq":0})");

    const AdvancedMessage page = AdvancedMessage::fromJson(
        json(R"({"messageList": [{"clientMsgID": "a"}, {"clientMsgID": "b"}], "isEnd": false})"));
    ASSERT_EQ(page.messageList->size(), 2);
    EXPECT_EQ(page.messageList->at(1).clientMsgID, QStringLiteral("b"));
    // The message was given clientMsgID alone and still writes 41 keys. A key added to or taken
    // from that output has to change this number too.
    EXPECT_EQ(page.toJson()["messageList"][0].size(), 41u);
}

// One row of the failure table. Each failurePath instantiation has the same signature, so a plain
// function pointer lets unrelated record types share one test body.
struct NoticeFailureCase {
    const char* record;
    std::string (*decode)(const Json&);
    const char* input;
    const char* path;
};

class NoticeRecordFailures : public ::testing::TestWithParam<NoticeFailureCase> { };

TEST_P(NoticeRecordFailures, FailOnWrongTypes)
{
    const NoticeFailureCase& c = GetParam();
    // A record that decodes without an error yields "no error", which then shows up as a mismatch
    // with the expected path.
    EXPECT_EQ(c.decode(json(c.input)), c.path) << c.record << " " << c.input;
}

// Paths join keys with dots and count list items from zero: in [{}, 1] the empty message passes
// and the 1 fails as messageList[1]. Fractions are refused for whole-number fields, as with seq
// 1.5. A requirement inside a nested record also counts, so a group without an id fails as
// group.groupID.
INSTANTIATE_TEST_SUITE_P(Table, NoticeRecordFailures,
    ::testing::Values(NoticeFailureCase{"AdvancedMessage", failurePath<AdvancedMessage>, R"({"messageList": [{}, 1]})",
                          "messageList[1]"},
        NoticeFailureCase{"AdvancedMessage", failurePath<AdvancedMessage>, R"({"messageList": {}})", "messageList"},
        NoticeFailureCase{"AdvancedMessage", failurePath<AdvancedMessage>, R"({"messageList": [{"seq": 1.5}]})",
            "messageList[0].seq"},
        NoticeFailureCase{"AdvancedMessage", failurePath<AdvancedMessage>, R"({"isEnd": 1})", "isEnd"},
        NoticeFailureCase{"KickedGroupMemeberNotification", failurePath<KickedGroupMemeberNotification>,
            R"({"kickedUserList": {}})", "kickedUserList"},
        NoticeFailureCase{
            "GroupNotification", failurePath<GroupNotification>, R"({"memberList": [1]})", "memberList[0]"},
        NoticeFailureCase{
            "GroupNotification", failurePath<GroupNotification>, R"({"group": {"groupName": "g"}})", "group.groupID"},
        NoticeFailureCase{"GroupNotification", failurePath<GroupNotification>, R"({"opUser": {"roleLevel": "1"}})",
            "opUser.roleLevel"},
        NoticeFailureCase{
            "QuitGroupNotification", failurePath<QuitGroupNotification>, R"({"quitUser": "u1"})", "quitUser"},
        NoticeFailureCase{
            "MuteMemberNotification", failurePath<MuteMemberNotification>, R"({"mutedSeconds": 9.5})", "mutedSeconds"},
        NoticeFailureCase{"OANotification", failurePath<OANotification>, R"({"videoElem": []})", "videoElem"},
        NoticeFailureCase{
            "OANotification", failurePath<OANotification>, R"({"notificationType": "1"})", "notificationType"},
        NoticeFailureCase{"BurnAfterReadingNotification", failurePath<BurnAfterReadingNotification>,
            R"({"isPrivate": "true"})", "isPrivate"}));

// One row of the empty-object table; encode is a reencode instantiation and expected is the exact
// text it must give.
struct NoticeEmptyCase {
    const char* record;
    Json (*encode)(const Json&);
    const char* expected;
};

class GroupNoticeFromEmptyObject : public ::testing::TestWithParam<NoticeEmptyCase> { };

TEST_P(GroupNoticeFromEmptyObject, WritesOnlyWhatItHas)
{
    EXPECT_EQ(GetParam().encode(Json::object()).dump(), GetParam().expected) << GetParam().record;
}

// Nested records and lists that are absent lose their key altogether, while absent plain values
// are written as null. So a mute notice made from {} keeps only mutedSeconds, and the group
// notices without plain values become {}.
INSTANTIATE_TEST_SUITE_P(Table, GroupNoticeFromEmptyObject,
    ::testing::Values(NoticeEmptyCase{"GroupNotification", reencode<GroupNotification>, "{}"},
        NoticeEmptyCase{"InvitedJoinGroupNotification", reencode<InvitedJoinGroupNotification>, "{}"},
        NoticeEmptyCase{"KickedGroupMemeberNotification", reencode<KickedGroupMemeberNotification>, "{}"},
        NoticeEmptyCase{"QuitGroupNotification", reencode<QuitGroupNotification>, "{}"},
        NoticeEmptyCase{"EnterGroupNotification", reencode<EnterGroupNotification>, "{}"},
        NoticeEmptyCase{"GroupRightsTransferNoticication", reencode<GroupRightsTransferNoticication>, "{}"},
        NoticeEmptyCase{"MuteMemberNotification", reencode<MuteMemberNotification>, R"({"mutedSeconds":null})"},
        NoticeEmptyCase{"GroupMemberInfoChangedNotification", reencode<GroupMemberInfoChangedNotification>, "{}"},
        NoticeEmptyCase{"BurnAfterReadingNotification", reencode<BurnAfterReadingNotification>,
            R"({"recvID":null,"sendID":null,"isPrivate":null})"}));

TEST(GroupNotices, WriteTheNestedRecordsTheyHave)
{
    // A null opUser is treated like a missing one, so its key is gone from the output.
    const Json entered = reencode<EnterGroupNotification>(
        json(R"({"group": {"groupID": "g1"}, "entrantUser": {"userID": "u1"}, "opUser": null})"));
    EXPECT_EQ(keysOf(entered), (std::vector<std::string>{"group", "entrantUser"}));
    EXPECT_EQ(entered["group"]["groupID"], "g1");
    // The entrant was given one field but writes its full set of twelve keys; only the notice
    // around it leaves keys out.
    EXPECT_EQ(entered["entrantUser"].size(), 12u);

    const MuteMemberNotification muted
        = MuteMemberNotification::fromJson(json(R"({"mutedSeconds": 90, "mutedUser": {"userID": "u2"}})"));
    EXPECT_EQ(muted.mutedSeconds, 90);
    EXPECT_FALSE(muted.opUser);
    // The input had mutedSeconds first. The output follows the writer's order, not the order of
    // the input.
    EXPECT_EQ(keysOf(muted.toJson()), (std::vector<std::string>{"mutedUser", "mutedSeconds"}));

    const auto rights = GroupRightsTransferNoticication::fromJson(
        json(R"({"group": {"groupID": "g1"}, "opUser": {"userID": "u1"}, "newGroupOwner": {"userID": "u2"}})"));
    EXPECT_EQ(rights.newGroupOwner->userID, QStringLiteral("u2"));
}

TEST(GroupNotices, TellAnEmptyMemberListFromAnAbsentOne)
{
    const KickedGroupMemeberNotification empty
        = KickedGroupMemeberNotification::fromJson(json(R"({"kickedUserList": []})"));
    // An empty list is a value of its own and must survive as [], while null below leaves the list
    // unset and drops the key.
    ASSERT_TRUE(empty.kickedUserList);
    EXPECT_EQ(empty.toJson().dump(), R"({"kickedUserList":[]})");

    const KickedGroupMemeberNotification absent
        = KickedGroupMemeberNotification::fromJson(json(R"({"kickedUserList": null})"));
    EXPECT_FALSE(absent.kickedUserList);
    EXPECT_EQ(absent.toJson().dump(), "{}");

    const Json invited = json(R"({"group": {"groupID": "g1"}, "opUser": {"userID": "u1"},
        "invitedUserList": [{"userID": "u2"}, {"userID": "u3"}]})");
    const InvitedJoinGroupNotification notice = InvitedJoinGroupNotification::fromJson(invited);
    ASSERT_EQ(notice.invitedUserList->size(), 2);
    EXPECT_EQ(notice.invitedUserList->at(1).userID, QStringLiteral("u3"));
    // Nested records can write more keys than they were given, so the output is not compared with
    // the input. Encoding the first output again must instead change nothing.
    const Json once = notice.toJson();
    EXPECT_EQ(reencode<InvitedJoinGroupNotification>(once).dump(), once.dump());
}

TEST(OANotification, WritesMediaKeysOnlyWhenPresent)
{
    // Plain fields appear even when they were not given, but no key for a picture or other media
    // may show up.
    const Json textOnly = reencode<OANotification>(json(R"({"text": "公告"})"));
    EXPECT_EQ(keysOf(textOnly),
        (std::vector<std::string>{
            "notificationName", "notificationFaceURL", "notificationType", "text", "externalUrl", "mixType", "ex"}));
    EXPECT_EQ(textOnly["text"], "公告");

    const Json withPicture = reencode<OANotification>(json(R"({"pictureElem": {"sourcePath": "/p"}, "mixType": 1})"));
    // The media key has a fixed place, between mixType and ex, although the input put it first.
    EXPECT_EQ(keysOf(withPicture),
        (std::vector<std::string>{"notificationName", "notificationFaceURL", "notificationType", "text", "externalUrl",
            "mixType", "pictureElem", "ex"}));
    // The picture writes just the key it was given and adds no nulls, unlike the record around it.
    EXPECT_EQ(withPicture["pictureElem"].dump(), R"({"sourcePath":"/p"})");
}

TEST(BurnAfterReadingNotification, ReadsTheSwitch)
{
    const auto on = BurnAfterReadingNotification::fromJson(json(R"({"isPrivate": true})"));
    // The comparison with true needs the field to be set and true. The text "true" is refused in
    // the table above.
    EXPECT_EQ(on.isPrivate, true);
    EXPECT_EQ(on.toJson().dump(), R"({"recvID":null,"sendID":null,"isPrivate":true})");
}

} // namespace
