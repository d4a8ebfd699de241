/*
 * Checks how conversation, invitation and signaling records are read from JSON and written back.
 * Reading is strict: a wrong type or a missing required key fails, and failurePath turns that
 * failure into the path of the offending key for comparison. The latest message of a conversation
 * is the exception, as a broken one is dropped and the rest kept. Written JSON is mostly compared
 * as dumped text, which fixes the key order along with the values.
 */
#include "message_fixture.h"
#include "models/conversation_info.h"
#include "models/signaling_info.h"
#include "record_json.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversationInfo, IdAloneGivesZeroUnreadAnd19Keys)
{
    const ConversationInfo conversation = ConversationInfo::fromJson(json(R"({"conversationID": "si_u1_u2"})"));
    EXPECT_EQ(conversation.conversationID, QStringLiteral("si_u1_u2"));
    EXPECT_EQ(conversation.unreadCount, 0);
    EXPECT_FALSE(conversation.latestMsg);

    const Json written = conversation.toJson();
    // The comparison with a vector covers order as well as names, so moving a key in the writer
    // fails here.
    EXPECT_EQ(keysOf(written),
        (std::vector<std::string>{"conversationID", "conversationType", "userID", "groupID", "showName", "faceURL",
            "recvMsgOpt", "unreadCount", "latestMsg", "latestMsgSendTime", "draftText", "draftTextTime", "isPinned",
            "isPrivateChat", "burnDuration", "isNotInGroup", "groupAtType", "ex", "ext"}));
    EXPECT_EQ(written["unreadCount"], 0);
    // The other 17 keys must be present with null. Only the unread count gets a real default, 0.
    for (const auto& item : written.items()) {
        if (item.key() != "conversationID" && item.key() != "unreadCount") {
            EXPECT_TRUE(item.value().is_null()) << item.key();
        }
    }
}

// The two inputs differ only in the form of latestMsg: a nested object, or the same object dumped
// into a string.
TEST(ConversationInfo, ReadsTheLatestMessageAsTextOrObjectAlike)
{
    Json asObject = json(R"({"conversationID": "c", "showName": "群聊"})");
    asObject["latestMsg"] = fullMessageJson();
    Json asText = asObject;
    asText["latestMsg"] = fullMessageJson().dump();

    const ConversationInfo fromObject = ConversationInfo::fromJson(asObject);
    const ConversationInfo fromText = ConversationInfo::fromJson(asText);
    ASSERT_TRUE(fromObject.latestMsg);
    ASSERT_TRUE(fromText.latestMsg);
    // Comparing dumps checks every written field and its order.
    EXPECT_EQ(fromText.latestMsg->toJson().dump(), fromObject.latestMsg->toJson().dump());
    EXPECT_EQ(fromObject.latestMsg->toJson().dump(), fullMessageJson().dump());
    // Written back as a nested object, never as text.
    EXPECT_TRUE(fromText.toJson()["latestMsg"].is_object());
}

TEST(ConversationInfo, DropsABrokenLatestMessageAndKeepsTheRest)
{
    // Each entry is pasted into the input as raw JSON, so the inner quotes decide its form: "12"
    // is a number, while "[1, 2]" with quotes is text holding a list. The last entries are objects
    // with a fault inside, one of them nested in a quoted message.
    for (const char* latest : {R"("not json")", R"("[1, 2]")", R"("{\"contentType\": \"x\"}")", "12", "[]",
             R"({"contentType": 1.5})", R"({"quoteElem": {"quoteMessage": {"seq": "1"}}})"}) {
        const Json input
            = json(std::string(R"({"conversationID": "c", "showName": "群聊", "unreadCount": 3, "latestMsg": )")
                + latest + "}");
        const ConversationInfo conversation = ConversationInfo::fromJson(input);
        EXPECT_FALSE(conversation.latestMsg) << latest;
        // The neighbouring fields must still be read, so one bad message does not cost the user
        // the conversation.
        EXPECT_EQ(conversation.showName, QStringLiteral("群聊")) << latest;
        EXPECT_EQ(conversation.unreadCount, 3);
    }
}

TEST(ConversationInfo, SurvivesItsOwnJson)
{
    Json input = json(R"({"conversationID": "sg_g1", "conversationType": 3, "groupID": "g1", "recvMsgOpt": 0,
        "unreadCount": 12, "isPinned": true, "isNotInGroup": false, "draftText": "草稿", "ext": "a", "ex": "b"})");
    // Starts as text and is written as an object, so the second read takes the other form from the
    // first.
    input["latestMsg"] = fullMessageJson().dump();
    const ConversationInfo conversation = ConversationInfo::fromJson(input);
    const Json once = conversation.toJson();
    const ConversationInfo again = ConversationInfo::fromJson(once);
    // This equality looks at the conversationID alone; the dump comparison below is what shows
    // that the other fields survived.
    EXPECT_EQ(again, conversation);
    EXPECT_EQ(again.toJson().dump(), once.dump());
    EXPECT_EQ(again.draftText, QStringLiteral("草稿"));
    EXPECT_EQ(again.latestMsg->clientMsgID, QStringLiteral("c1"));
}

// An input and the key path at which reading it must fail, or "no error" where it must succeed.
struct SignalingFailureCase {
    const char* input;
    const char* path;
};

class ConversationStrictness : public ::testing::TestWithParam<SignalingFailureCase> { };

TEST_P(ConversationStrictness, FailsOnTheIdAndOnWrongTypes)
{
    EXPECT_EQ(failurePath<ConversationInfo>(json(GetParam().input)), GetParam().path) << GetParam().input;
}

// A null unreadCount is accepted like a missing one, but "3" and 3.0 are refused: the value must
// be a JSON integer, even if the fraction is zero. Likewise 1 does not pass for a boolean.
INSTANTIATE_TEST_SUITE_P(Table, ConversationStrictness,
    ::testing::Values(SignalingFailureCase{R"({"showName": "x", "unreadCount": 1})", "conversationID"},
        SignalingFailureCase{R"({"conversationID": null})", "conversationID"},
        SignalingFailureCase{R"({"conversationID": 5})", "conversationID"},
        SignalingFailureCase{R"({"conversationID": "c", "unreadCount": null})", "no error"},
        SignalingFailureCase{R"({"conversationID": "c", "unreadCount": "3"})", "unreadCount"},
        SignalingFailureCase{R"({"conversationID": "c", "unreadCount": 3.0})", "unreadCount"},
        SignalingFailureCase{R"({"conversationID": "c", "isPinned": 1})", "isPinned"},
        SignalingFailureCase{R"({"conversationID": "c", "ext": {}})", "ext"}));

// An unread count of 1 against the default 0 still compares equal, so a changed conversation
// matches its older copy. Code that needs to notice changes has to compare the fields.
TEST(ConversationInfo, EqualityGoesByConversationID)
{
    const auto conversation = [](const char* text) { return ConversationInfo::fromJson(json(text)); };
    EXPECT_EQ(conversation(R"({"conversationID": "c", "unreadCount": 1})"), conversation(R"({"conversationID": "c"})"));
    EXPECT_FALSE(conversation(R"({"conversationID": "c"})") == conversation(R"({"conversationID": "d"})"));
}

// The same JSON without the list is refused by one record type and accepted by the other. Where
// the list is optional it must still have the right type when present.
TEST(InvitationRecords, OnlyTheCoreInvitationRequiresTheInviteeList)
{
    const Json withoutList = json(R"({"inviterUserID": "u1", "roomID": "r", "mediaType": "video"})");
    EXPECT_EQ(failurePath<VelmoraInvitationInfo>(withoutList), "inviteeUserIDList");
    EXPECT_EQ(failurePath<VelmoraInvitationInfo>(json(R"({"inviteeUserIDList": null})")), "inviteeUserIDList");
    EXPECT_EQ(failurePath<VelmoraInvitationInfo>(json(R"({"inviteeUserIDList": "u2"})")), "inviteeUserIDList");
    // The path names the element, counted from 0, and not just the list.
    EXPECT_EQ(failurePath<VelmoraInvitationInfo>(json(R"({"inviteeUserIDList": [2]})")), "inviteeUserIDList[0]");

    const InvitationInfo application = InvitationInfo::fromJson(withoutList);
    EXPECT_FALSE(application.inviteeUserIDList);
    EXPECT_EQ(application.mediaType, QStringLiteral("video"));
    EXPECT_EQ(failurePath<InvitationInfo>(json(R"({"inviteeUserIDList": "u2"})")), "inviteeUserIDList");
    EXPECT_EQ(failurePath<InvitationInfo>(json(R"({"timeout": "30"})")), "timeout");
}

// The two layouts differ in one key, initiateTime, which stands between timeout and mediaType.
// Unset fields are written as null in both.
TEST(InvitationRecords, WriteTheirKeysWithInitiateTimeOnlyOnTheCoreSide)
{
    EXPECT_EQ(reencode<InvitationInfo>(json("{}")).dump(),
        R"({"inviterUserID":null,"inviteeUserIDList":null,"groupID":null,"roomID":null,"timeout":null,)"
        R"("mediaType":null,"sessionType":null,"platformID":null})");
    // The list has to be given even for this nearly empty record, since reading fails without it.
    EXPECT_EQ(reencode<VelmoraInvitationInfo>(json(R"({"inviteeUserIDList": ["u2"]})")).dump(),
        R"({"inviterUserID":null,"inviteeUserIDList":["u2"],"groupID":null,"roomID":null,"timeout":null,)"
        R"("initiateTime":null,"mediaType":null,"sessionType":null,"platformID":null})");
}

TEST(SignalingInfo, WritesTheInvitationAndANullPushInfo)
{
    // Built by hand with no push info, so the key must appear as null and not vanish.
    SignalingInfo signal;
    signal.userID = QStringLiteral("u1");
    signal.invitation = InvitationInfo::fromJson(json(R"({"inviterUserID": "u1", "inviteeUserIDList": ["u2"],
        "roomID": "0b3f", "timeout": 30, "mediaType": "audio", "sessionType": 1, "platformID": 3})"));
    const Json written = signal.toJson();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"userID", "invitation", "offlinePushInfo"}));
    EXPECT_TRUE(written["offlinePushInfo"].is_null());
    EXPECT_EQ(written["invitation"]["timeout"], 30);
    // Reading the written invitation and writing it again must give the same text, so nothing is
    // lost on the way.
    EXPECT_EQ(InvitationInfo::fromJson(written["invitation"]).toJson().dump(), written["invitation"].dump());
}

TEST(VelmoraSignalingInfo, ReadsNestedRecordsOnlyFromObjects)
{
    // A null invitation counts as absent, and so its required list is not asked for.
    const VelmoraSignalingInfo none = VelmoraSignalingInfo::fromJson(json(R"({"opUserID": "u1", "invitation": null})"));
    EXPECT_FALSE(none.invitation);
    EXPECT_EQ(none.toJson().dump(), R"({"opUserID":"u1","invitation":null,"offlinePushInfo":null})");
    EXPECT_EQ(failurePath<VelmoraSignalingInfo>(json(R"({"invitation": "x"})")), "invitation");
    // An empty object does count as an invitation, and the failure path is prefixed with the outer
    // key.
    EXPECT_EQ(failurePath<VelmoraSignalingInfo>(json(R"({"invitation": {}})")), "invitation.inviteeUserIDList");

    // The keys stand in the order the writer uses, which the text comparison below depends on.
    const Json full = json(R"({"opUserID": "u1",
        "invitation": {"inviterUserID": "u1", "inviteeUserIDList": ["u2", "u3"], "groupID": "g", "roomID": "r",
            "timeout": 30, "initiateTime": 1700000000, "mediaType": "video", "sessionType": 3, "platformID": 3},
        "offlinePushInfo": {"title": "t", "desc": null, "ex": null, "iOSPushSound": null, "iOSBadgeCount": false}})");
    EXPECT_EQ(reencode<VelmoraSignalingInfo>(full).dump(), full.dump());
}

} // namespace
