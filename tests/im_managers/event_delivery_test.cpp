// IM events from the stand-in core through the real bridge and worker to a listener.
#include "await.h"
#include "im_fixture.h"
#include "recording_listener.h"

#include <gtest/gtest.h>
#include <log_capture.h>

using testing_support::waitUntil;

namespace {

// The data is passed on unchanged, so a test chooses the form itself: a record's JSON as text, an
// empty string, null, or text that is broken on purpose.
void emitEvent(const char* method, const Json& data)
{
    im_fixture::control({{"command", "emit"}, {"method", method}, {"data", data}});
}

TEST(EventDelivery, BatchWithATypingIndicationReachesTheListenerAsTheOtherTwoMessages)
{
    im_fixture::start();
    RecordingListener listener;
    // The typing indication (content type 113) stands between the two texts, so the test also
    // shows that dropping it neither ends the batch nor changes the order of the rest.
    im_fixture::control({{"command", "recvMessages"}, {"sendID", "ann"}, {"messages", Json::parse(R"([{"text":"第一"},
            {"contentType":113,"typingElem":{"msgTips":"yes"}},{"text":"第三"}])")}});
    ASSERT_TRUE(waitUntil([&] { return listener.calls("message").size() == 2; }));
    EXPECT_EQ(listener.calls("message"), (QStringList{"message 第一", "message 第三"}));
    EXPECT_EQ(listener.messages[0].sendID, "ann");
}

TEST(EventDelivery, ConnectionEventsWithoutDataKeepTheirMeaning)
{
    im_fixture::start();
    RecordingListener listener;
    // An empty string and null are both tried as "no data". The expired token is heard as
    // "kicked", and the missing count is read as 0.
    emitEvent("OnUserTokenExpired", "");
    emitEvent("OnTotalUnreadMessageCountChanged", nullptr);
    ASSERT_TRUE(waitUntil([&] { return listener.lines.contains("kicked") && listener.lines.contains("unread 0"); }));
}

TEST(EventDelivery, FriendRecordArrivesEqualToTheOneSent)
{
    im_fixture::start();
    RecordingListener listener;
    const Json friendJson
        = {{"userID", "zoe"}, {"nickname", "佐伊"}, {"remark", "老同学"}, {"createTime", 1700000000000}};
    emitEvent("OnFriendInfoChanged", friendJson.dump());
    ASSERT_TRUE(waitUntil([&] { return !listener.friends.isEmpty(); }));
    // Both sides go through FriendInfo, so fields that the record adds or leaves out by itself
    // cannot make them differ. The createTime is too large for 32 bits and must survive whole.
    EXPECT_EQ(listener.friends[0].toJson().dump(), FriendInfo::fromJson(friendJson).toJson().dump());
}

TEST(EventDelivery, UndecodableEventIsDroppedOnTheWorkerWhichGoesOnAnswering)
{
    im_fixture::start();
    LogCapture log;
    RecordingListener listener;
    emitEvent("OnRecvNewMessage", "{not json");
    ASSERT_TRUE(waitUntil([] { return LogCapture::contains("OnRecvNewMessage 的数据无法解码"); }));
    // Had the worker forwarded it, the UI thread would have had it before this answer.
    EXPECT_EQ(im_fixture::request("GetLoginStatus"), 3);
    EXPECT_TRUE(listener.calls("message").isEmpty());

    // The same listener now gets a well-formed message, which shows that the broken one cost
    // nothing but itself.
    emitEvent("OnRecvNewMessage", R"({"clientMsgID":"ok","contentType":101,"textElem":{"content":"好"}})");
    ASSERT_TRUE(waitUntil([&] { return !listener.calls("message").isEmpty(); }));
    EXPECT_EQ(listener.calls("message"), QStringList{"message 好"});
}

} // namespace
