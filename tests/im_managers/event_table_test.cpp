// The event table on both sides of the port, without the bridge: what the worker makes of each
// event's data text (listenToClass) and which listener operation the UI side then calls.
#include "await.h"
#include "manager/event_table.h"
#include "recording_listener.h"
#include "worker/listen_to_class.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr std::chrono::milliseconds kLongHold = std::chrono::hours(1); // no test outlasts it

// text() puts its content in place of %1 without escaping it, so the content must not hold quotes
// or backslashes, or the result is no longer valid JSON.
const char* const kText = R"({"clientMsgID":"c1","contentType":101,"textElem":{"content":"%1"}})";
const char* const kTyping = R"({"clientMsgID":"t1","contentType":113,"typingElem":{"msgTips":"yes"}})";

QString text(const QString& content)
{
    return QString(kText).arg(content);
}

// Missing data becomes a null Json, while an empty text stays an empty JSON string, so the two can
// be tested apart. The operation ID is left unset; a test that needs one sets it afterwards.
PortModel event(const std::string& method, std::optional<QString> data, std::optional<int64_t> errCode = {})
{
    return PortModel{method, data ? Json(data->toStdString()) : Json(), {}, errCode, {}, {}};
}

// Decodes on the "worker" side and delivers on the UI side, as the two halves do.
void passThrough(PortModel model)
{
    decodeEvent(model);
    listenEvent(model);
}

TEST(EventTable, EachEventReachesItsListenerOperationWithItsRecord)
{
    struct Case {
        const char* method;
        std::optional<QString> data;
        std::optional<int64_t> errCode;
        QStringList expected;
    };
    // One event carries the whole list, and the listener's record then shows one line for each
    // conversation: "new si_a_b 2", "new sg_g 0".
    const QString conversations
        = R"([{"conversationID":"si_a_b","unreadCount":2},{"conversationID":"sg_g","unreadCount":0}])";
    // An empty expected list means that the event passes without an exception and without a
    // recorded call. That holds for a typing indication, for a method the table does not know, and
    // for a total of "twelve", which is ignored, whereas a total without data counts as 0.
    const Case cases[] = {
        {"OnConnecting", {}, {}, {"connecting"}},
        {"OnConnectFailed", "ignored", 7, {"connectFailed 7"}},
        {"OnConnectFailed", {}, {}, {"connectFailed null"}},
        {"OnKickedOffline", {}, {}, {"kicked"}},
        {"OnUserTokenExpired", {}, {}, {"kicked"}},
        {"OnSyncServerFinish", "", {}, {"synced"}},
        {"OnNewConversation", conversations, {}, {"new si_a_b 2", "new sg_g 0"}},
        {"OnConversationChanged", conversations, {}, {"changed si_a_b 2", "changed sg_g 0"}},
        {"OnTotalUnreadMessageCountChanged", "12", {}, {"unread 12"}},
        {"OnTotalUnreadMessageCountChanged", {}, {}, {"unread 0"}},
        {"OnTotalUnreadMessageCountChanged", "twelve", {}, {}},
        {"OnRecvNewMessage", text("hi"), {}, {"message hi"}},
        {"OnRecvNewMessage", kTyping, {}, {}},
        {"OnRecvNewMessages", "[" + text("a") + "," + kTyping + "," + text("c") + "]", {}, {"message a", "message c"}},
        {"OnRecvOfflineNewMessage", text("offline"), {}, {}},
        {"OnSelfInfoUpdated", R"({"userID":"me","nickname":"新名"})", {}, {"self 新名"}},
        {"OnNewRecvMessageRevoked", R"({"clientMsgID":"c9","revokerID":"bob"})", {}, {"revoked c9"}},
        {"OnJoinedGroupAdded", R"({"groupID":"g1"})", {}, {"joined g1"}},
        {"OnGroupMemberAdded", R"({"groupID":"g1","userID":"ann"})", {}, {"memberAdded g1 ann"}},
        {"OnFriendApplicationAdded", R"({"fromUserID":"zoe","toUserID":"me"})", {}, {"friendRequest zoe"}},
        {"OnFriendAdded", R"({"userID":"zoe"})", {}, {"friendAdded zoe"}},
        {"OnBlackAdded", R"({"userID":"zoe"})", {}, {}},
        {"OnHangUp", R"([{"userID":"zoe"}])", {}, {}},
        {"SomethingNew", "whatever", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.data.value_or("<none>").toStdString());
        // A new listener for each case starts with no lines. No wait is needed, as passThrough
        // calls the listener before it returns.
        RecordingListener listener;
        passThrough(event(c.method, c.data, c.errCode));
        EXPECT_EQ(listener.lines, c.expected);
    }
}

TEST(EventTable, TwoListenersAreCalledInRegistrationOrder)
{
    QStringList order;
    // Both objects write to the same list through a reference, so it shows the order of the calls
    // across them. In the constructor the parameter hides the member of the same name, and
    // order(order) binds the member to the parameter.
    struct Named : VelmoraListener {
        Named(QString name, QStringList& order)
            : name(std::move(name))
            , order(order)
        {
        }
        void onConnecting() override { order << name; }
        QString name;
        QStringList& order;
    };
    Named first("first", order), second("second", order);
    VelmoraManager::addListener(&first);
    VelmoraManager::addListener(&second);
    passThrough(event("OnConnecting", {}));
    // The listeners were registered by address and live on this stack frame, so they are taken off
    // before the test ends.
    VelmoraManager::removeListener(&first);
    VelmoraManager::removeListener(&second);
    EXPECT_EQ(order, (QStringList{"first", "second"}));
}

TEST(EventTable, DataThatCannotBeDecodedAsTheTableSaysFails)
{
    // The rows fail in different ways: text that is no JSON, an array where one object is due and
    // the reverse, no data at all, a conversation without its ID, and a content type given as a
    // string instead of a number.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"OnRecvNewMessage", "not json"},
        {"OnRecvNewMessage", "[]"},
        {"OnRecvNewMessage", {}},
        {"OnNewConversation", R"({"conversationID":"si_a_b"})"},
        {"OnNewConversation", R"([{"unreadCount":1}])"},
        {"OnReceiveNewInvitation", R"({"userID":"zoe"})"},
        {"OnRecvNewMessages", R"([{"clientMsgID":"c1","contentType":"101"}])"},
        {"UploadComplete", "[1]"},
    };
    for (const auto& [method, data] : cases) {
        SCOPED_TRACE(std::string(method) + " " + data.value_or("<none>").toStdString());
        // A named model is needed, since decodeEvent works on the object it is given and cannot
        // take a temporary.
        auto model = event(method, data);
        EXPECT_THROW(decodeEvent(model), JsonReadError);
    }
}

// The worker's half: answers stay on the worker; the rest goes to the UI port in order, the events
// gathered so far in one message ahead of any answer, so that no answer overtakes them.
TEST(ListenToClass, ForwardsDecodedEventsDropsTheRestAndAnswersWaitingRequests)
{
    ReceivePort ui, reply;
    std::vector<int> batchSizes;
    std::vector<PortModel> forwarded;
    std::vector<std::string> heard; // on the UI thread, across both ports
    // The UI port carries an EventList in each message and the reply port a PortResult. The
    // any_cast throws on another type, so a mix-up of the two would not go unnoticed.
    ui.listen([&](const PortMessage& message) {
        const auto& events = std::any_cast<const EventList&>(message);
        batchSizes.push_back(int(events.size()));
        for (const PortModel& event : events) {
            forwarded.push_back(event);
            heard.push_back(event.method);
        }
    });
    std::vector<PortResult> answers;
    reply.listen([&](const PortMessage& message) {
        answers.push_back(std::any_cast<PortResult>(message));
        heard.push_back("answer");
    });
    SendPortMap waiting{{"op-1", reply.sendPort()}};
    // With a hold of an hour, time cannot send the batch during the test; just an answer or the
    // flush at the end does.
    EventBatch events(ui.sendPort(), kLongHold);

    // This event and the broken one after it add nothing to the batch, so the friend record and
    // the progress are its first two events.
    listenToClass(event("OnConversationUserInputStatusChanged", "{}"), events, waiting);
    listenToClass(event("OnRecvNewMessage", "not json"), events, waiting);
    listenToClass(event("OnFriendInfoChanged", R"({"userID":"zoe","remark":"佐"})"), events, waiting);
    listenToClass(event("OnProgress", "42", 3), events, waiting);
    auto success = event("OnSuccess", "done");
    success.operationID = "op-1";
    // The answer first pushes out the two gathered events, then goes to the port found under
    // "op-1", and the entry is removed.
    listenToClass(success, events, waiting);
    listenToClass(success, events, waiting); // its entry is gone: nothing more
    listenToClass(event("OnConnecting", {}), events, waiting);
    events.flush();

    ASSERT_TRUE(testing_support::waitUntil([&] { return forwarded.size() == 3 && answers.size() == 1; }));
    // The 2 are the friend record and the progress, sent ahead of the answer; the 1 is
    // OnConnecting, sent by the flush.
    EXPECT_EQ(batchSizes, (std::vector<int>{2, 1}));
    // The events before the answer are heard before it.
    const auto answerAt = std::find(heard.begin(), heard.end(), "answer") - heard.begin();
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 2),
        (std::vector<std::string>{"OnFriendInfoChanged", "OnProgress"}));
    // Just a lower bound is checked. The answer and the last batch travel through different ports,
    // so the answer may be heard before or after OnConnecting.
    EXPECT_GE(answerAt, 2);
    // A decoded event travels as its typed record and its text is cleared. The progress event
    // below keeps its text "42" and its code 3.
    EXPECT_TRUE(forwarded[0].data.is_null());
    // The pointer form of any_cast gives null for another type instead of throwing, so the
    // assertion must come before the record is used.
    const auto* info = std::any_cast<FriendInfo>(&forwarded[0].record);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->remark, "佐");
    EXPECT_EQ(forwarded[1].data, "42");
    EXPECT_EQ(forwarded[1].errCode, 3);
    EXPECT_EQ(answers[0].data, Json("done"));
    EXPECT_TRUE(waiting.empty());
}

// A worker that never catches up still hands its events over in bounded batches.
TEST(ListenToClass, AFullBatchGoesToTheUiThreadWithoutWaiting)
{
    ReceivePort ui;
    std::vector<size_t> batchSizes;
    ui.listen(
        [&](const PortMessage& message) { batchSizes.push_back(std::any_cast<const EventList&>(message).size()); });
    EventBatch events(ui.sendPort(), kLongHold);
    SendPortMap waiting;
    // The first kMaxEvents events leave as one batch as soon as it is full. The extra one starts a
    // new batch, which stays held for want of an answer or a flush, so exactly one size is
    // recorded.
    for (size_t i = 0; i < EventBatch::kMaxEvents + 1; ++i)
        listenToClass(event("OnConnecting", {}), events, waiting);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !batchSizes.empty(); }));
    EXPECT_EQ(batchSizes, std::vector<size_t>{EventBatch::kMaxEvents});
}

// A lone batch goes when the worker runs dry; the next one within the hold waits for its time or
// for the next answer, whichever comes first, and keeps the order.
TEST(EventBatch, ReleaseHoldsABatchThatFollowsTheLastTooSoon)
{
    ReceivePort ui;
    std::vector<std::string> heard;
    ui.listen([&](const PortMessage& message) {
        for (const PortModel& event : std::any_cast<const EventList&>(message))
            heard.push_back(event.method);
    });
    EventBatch events(ui.sendPort(), kLongHold);
    SendPortMap waiting;
    // A result of zero means that the caller has nothing left to wait for, either because the
    // batch was empty or because it has just been posted.
    EXPECT_EQ(events.release(), std::chrono::milliseconds::zero()); // nothing to post

    listenToClass(event("OnConnecting", {}), events, waiting);
    EXPECT_EQ(events.release(), std::chrono::milliseconds::zero());
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == 1; }));

    listenToClass(event("OnConnectSuccess", {}), events, waiting);
    listenToClass(event("OnSyncServerStart", {}), events, waiting);
    // Here the result is the rest of the hold since the last post: more than zero and at most the
    // hour.
    const auto wait = events.release();
    EXPECT_GT(wait, std::chrono::milliseconds::zero());
    EXPECT_LE(wait, kLongHold);
    // Delivers whatever has been posted, so that a count still at 1 proves the two events are
    // being held and are not merely undelivered.
    testing_support::deliverQueued();
    EXPECT_EQ(heard.size(), 1u);

    // No request is waiting under this answer, yet it still releases the held events. The answer
    // itself is not forwarded, so three names are heard and not four.
    listenToClass(event("OnSuccess", {}), events, waiting); // an answer: the held events go first
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"OnConnecting", "OnConnectSuccess", "OnSyncServerStart"}));
}

} // namespace
