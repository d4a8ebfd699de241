// The stand-in core's own behaviour, through the worker: its SQLite store, messages and unread
// counts, and incoming messages from the test control.
#include "await.h"
#include "im_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The worker's answer is a JSON string whose text is itself JSON, so it is parsed a second time
// here. An answer that is not a string, or whose text is empty, throws and fails the test;
// plain-text answers such as an ID or a count must go through im_fixture::request directly.
Json parsedRequest(const std::string& method, const Json& data = {})
{
    return Json::parse(im_fixture::request(method, data).get<std::string>());
}

// The messages the core will send later (a peer's reply) that it has not sent yet.
int controlsOnTheirWay()
{
    // The fallback of -1 keeps a state answer without this field from passing for "none on its
    // way", since the callers compare with 0.
    return im_fixture::control({{"command", "state"}}).value("controlsOnTheirWay", -1);
}

TEST(StandInCore, KeepsItsStoreUnderTheDataFolderForTheOwnerOnly)
{
    const QFileInfo store(im_fixture::start().dataDir + "/velmora_core.db");
    ASSERT_TRUE(store.exists());
    // The mask keeps just the read and write bits of group and others, so the owner's own bits do
    // not matter, and an empty set means that neither of the two can read or write the store.
    EXPECT_EQ(store.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST(StandInCore, SentAndReceivedMessagesMakeConversationsAndUnreadCounts)
{
    im_fixture::start();
    // The created message is only built here, not sent. Its text is kept and then parsed into the
    // "message" argument, because SendMessage takes the whole message as a nested object.
    const std::string created = im_fixture::request("CreateTextMessage", {{"text", "你好"}}).get<std::string>();
    const auto sent = parsedRequest("SendMessage",
        {{"message", Json::parse(created)}, {"userID", "carol"}, {"groupID", ""}, {"offlinePushInfo", {}},
            {"isOnlineOnly", false}});
    EXPECT_EQ(sent["status"], 2);
    EXPECT_EQ(sent["sendID"], "me");
    EXPECT_EQ(sent["recvID"], "carol");

    // The ID joins both user IDs in alphabetical order, so "carol" comes before "me" although "me"
    // is the sender. An own message makes the conversation but leaves its unread count at 0.
    const auto conversation
        = parsedRequest("GetOneConversation", {{"sessionType", 1}, {"sourceID", "carol"}, {"projectID", ""}});
    EXPECT_EQ(conversation["conversationID"], "si_carol_me");
    EXPECT_EQ(conversation["latestMsg"]["textElem"]["content"], "你好");
    EXPECT_EQ(conversation["unreadCount"], 0);

    // The total spans all conversations and the core is not reset in this test, so the counts are
    // compared with this starting value instead of with fixed numbers.
    const int64_t before = std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>());
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "carol"}, {"text", "在吗"}});
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "carol"}, {"text", "回我"}});
    EXPECT_EQ(std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>()), before + 2);

    // An empty start ID reads from the newest message back, and the page is ordered oldest first.
    // The two received texts fill the count of 2, which leaves "你好" unread behind them, so the
    // page is not the end.
    const auto history = parsedRequest("GetAdvancedHistoryMessageList",
        {{"conversationID", "si_carol_me"}, {"startClientMsgID", ""}, {"count", 2}, {"lastMinSeq", 0}});
    ASSERT_EQ(history["messageList"].size(), 2u);
    EXPECT_EQ(history["messageList"][0]["textElem"]["content"], "在吗");
    EXPECT_EQ(history["messageList"][1]["textElem"]["content"], "回我");
    EXPECT_FALSE(history["isEnd"].get<bool>());

    // The total can return to exactly `before` because this conversation had no unread messages
    // when `before` was taken.
    im_fixture::request("MarkConversationMessageAsRead", {{"conversationID", "si_carol_me"}});
    EXPECT_EQ(std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>()), before);
}

// A peer with a reply rule answers a text sent to it, and in a group the first member other than
// the sender that has one answers there: the group gets a new, unread message.
TEST(StandInCore, PeersWithAReplyRuleAnswerPrivateAndGroupTexts)
{
    im_fixture::start();
    im_fixture::resetCore(); // counts the messages of each conversation
    for (const char* user : {"quiet", "talker", "other"})
        im_fixture::control({{"command", "addUser"}, {"userID", user}, {"nickname", user}});
    im_fixture::control({{"command", "chatReply"}, {"userID", "talker"}, {"text", "收到"}, {"delayMs", 0}});
    im_fixture::control({{"command", "chatReply"}, {"userID", "other"}, {"text", "好的"}, {"delayMs", 0}});
    // The sender "me" and "quiet", who has no rule, both stand ahead of "other" in the member
    // list, so the answer must pass over them.
    im_fixture::control({{"command", "addGroup"}, {"groupID", "g-reply"}, {"groupName", "回复群"},
        {"ownerUserID", "me"}, {"memberUserIDs", {"me", "quiet", "other"}}});
    im_fixture::control({{"command", "addGroup"}, {"groupID", "g-silent"}, {"groupName", "安静群"},
        {"ownerUserID", "me"}, {"memberUserIDs", {"me", "quiet"}}});
    // In each case one of user and group is empty. Both are sent to SendMessage as they are, and
    // the filled one decides where the text goes.
    const struct {
        const char* user;
        const char* group;
        const char* conversation;
        const char* answer; // nullptr: nobody answers
        const char* answerer;
    } cases[] = {
        {"talker", "", "si_me_talker", "收到", "talker"},
        {"quiet", "", "si_me_quiet", nullptr, nullptr},
        {"", "g-reply", "sg_g-reply", "好的", "other"}, // the group's one member with a reply rule
        {"", "g-silent", "sg_g-silent", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conversation);
        const std::string created = im_fixture::request("CreateTextMessage", {{"text", "在吗"}}).get<std::string>();
        parsedRequest("SendMessage",
            {{"message", Json::parse(created)}, {"userID", c.user}, {"groupID", c.group}, {"offlinePushInfo", {}},
                {"isOnlineOnly", false}});
        // Asks the core again on each call. The page limit of 10 lies well above the one or two
        // messages expected, so a surplus answer would show in the size.
        const auto latest = [&] {
            return parsedRequest("GetAdvancedHistoryMessageList",
                {{"conversationID", c.conversation}, {"startClientMsgID", ""}, {"count", 10}, {"lastMinSeq", 0}})
                .at("messageList");
        };
        if (!c.answer) {
            // The core decides at the send whether a peer answers: none is on its way.
            EXPECT_EQ(controlsOnTheirWay(), 0);
            EXPECT_EQ(latest().size(), 1u);
            continue;
        }
        // The history is asked for only once nothing is on its way; its size of 2 is the own text
        // plus the one answer.
        ASSERT_TRUE(testing_support::waitUntil([&] { return controlsOnTheirWay() == 0 && latest().size() == 2; }));
        const auto answer = latest().back();
        EXPECT_EQ(answer["textElem"]["content"], c.answer);
        EXPECT_EQ(answer["sendID"], c.answerer);
        EXPECT_EQ(answer["groupID"], c.group);
        // Both pointers are set in each case, so an empty group is told by its first character and
        // not by a null check. A group is asked for with session type 3, a user with 1.
        const bool group = *c.group != '\0';
        const auto conversation = parsedRequest("GetOneConversation",
            {{"sessionType", group ? 3 : 1}, {"sourceID", group ? c.group : c.user}, {"projectID", ""}});
        EXPECT_EQ(conversation["unreadCount"], 1);
    }
}

TEST(StandInCore, ProjectConversationIdsCarryTheProject)
{
    im_fixture::start();
    // With a project the ID gets a suffix: "si_dave_me" and "p9" give "si_dave_me_p_p9". An empty
    // project adds nothing, as "sg_g1" shows below.
    const auto id = im_fixture::request(
        "GetConversationIDBySessionType", {{"sourceID", "dave"}, {"sessionType", 1}, {"projectID", "p9"}});
    EXPECT_EQ(id, "si_dave_me_p_p9");
    EXPECT_EQ(im_fixture::request(
                  "GetConversationIDBySessionType", {{"sourceID", "g1"}, {"sessionType", 3}, {"projectID", ""}}),
        "sg_g1");
}

} // namespace
