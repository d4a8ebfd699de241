// The stand-in core's own behaviour, through the worker: its SQLite store, messages and unread
// counts, and incoming messages from the test control.
#include "await.h"
#include "im_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

Json parsedRequest(const std::string& method, const Json& data = {})
{
    return Json::parse(im_fixture::request(method, data).get<std::string>());
}

TEST(StandInCore, KeepsItsStoreUnderTheDataFolderForTheOwnerOnly)
{
    const QFileInfo store(im_fixture::start().dataDir + "/velmora_core.db");
    ASSERT_TRUE(store.exists());
    EXPECT_EQ(store.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST(StandInCore, SentAndReceivedMessagesMakeConversationsAndUnreadCounts)
{
    im_fixture::start();
    const std::string created = im_fixture::request("CreateTextMessage", {{"text", "你好"}}).get<std::string>();
    const auto sent = parsedRequest("SendMessage",
        {{"message", Json::parse(created)}, {"userID", "carol"}, {"groupID", ""}, {"offlinePushInfo", {}},
            {"isOnlineOnly", false}});
    EXPECT_EQ(sent["status"], 2);
    EXPECT_EQ(sent["sendID"], "me");
    EXPECT_EQ(sent["recvID"], "carol");

    const auto conversation
        = parsedRequest("GetOneConversation", {{"sessionType", 1}, {"sourceID", "carol"}, {"projectID", ""}});
    EXPECT_EQ(conversation["conversationID"], "si_carol_me");
    EXPECT_EQ(conversation["latestMsg"]["textElem"]["content"], "你好");
    EXPECT_EQ(conversation["unreadCount"], 0);

    const int64_t before = std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>());
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "carol"}, {"text", "在吗"}});
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "carol"}, {"text", "回我"}});
    EXPECT_EQ(std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>()), before + 2);

    const auto history = parsedRequest("GetAdvancedHistoryMessageList",
        {{"conversationID", "si_carol_me"}, {"startClientMsgID", ""}, {"count", 2}, {"lastMinSeq", 0}});
    ASSERT_EQ(history["messageList"].size(), 2u);
    EXPECT_EQ(history["messageList"][0]["textElem"]["content"], "在吗");
    EXPECT_EQ(history["messageList"][1]["textElem"]["content"], "回我");
    EXPECT_FALSE(history["isEnd"].get<bool>());

    im_fixture::request("MarkConversationMessageAsRead", {{"conversationID", "si_carol_me"}});
    EXPECT_EQ(std::stoll(im_fixture::request("GetTotalUnreadMsgCount").get<std::string>()), before);
}

TEST(StandInCore, ProjectConversationIdsCarryTheProject)
{
    im_fixture::start();
    const auto id = im_fixture::request(
        "GetConversationIDBySessionType", {{"sourceID", "dave"}, {"sessionType", 1}, {"projectID", "p9"}});
    EXPECT_EQ(id, "si_dave_me_p_p9");
    EXPECT_EQ(im_fixture::request(
                  "GetConversationIDBySessionType", {{"sourceID", "g1"}, {"sessionType", 3}, {"projectID", ""}}),
        "sg_g1");
}

} // namespace
