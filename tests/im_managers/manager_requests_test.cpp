// The managers against a fake worker: the exact request each operation sends and how each kind
// of answer is read, failures included; the IM login with and without a default profile.
#include "await.h"
#include "fake_worker.h"
#include "manager/im_manager.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using testing_support::await;
using Plain = nlohmann::json; // compared without key order

namespace {

// Each call reaches the same manager state: the login test calls login() through one im() and
// reads userInfo(), userID() and loginRefusal() through others. What one row leaves there is still
// present for the next.
IMManager& im()
{
    return Velmora::iMManager();
}

// Serves two ways: as the message handed to an operation, and as the text a worker answers with.
// Its clientMsgID "m1" is also what the history page case expects as its start.
const Json kMessage = {{"clientMsgID", "m1"}, {"contentType", 101}, {"textElem", {{"content", "hi"}}}};

Message sample()
{
    return Message::fromJson(kMessage);
}

// Goes through text to turn the manager's Json into Plain, so that a comparison fails on a
// differing key or value but not on key order.
Plain plain(const Message& message)
{
    return Plain::parse(message.toJson().dump());
}

// The request's data without its "operationID", which must be a fresh 32-digit hex id.
Plain dataOf(const PortModel& request)
{
    // Parsing a dump gives a private copy, so the erase below leaves the recorded request as it
    // was.
    Plain data = Plain::parse(request.data.dump());
    // A missing id becomes "" here and then fails the pattern, rather than throwing out of the
    // helper.
    const QString id = QString::fromStdString(data.value("operationID", ""));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. The caller therefore still compares the remaining data after a bad id.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    // The id is fresh for each request, so no expected map could name it. It is checked above and
    // removed before the comparison.
    data.erase("operationID");
    return data;
}

// Takes the code first, while PortResult::failure takes the text first; the swap happens here
// once.
PortResult refusal(int64_t code, const char* text, const char* method)
{
    return PortResult::failure(text, code, method);
}

// One row of the table: the operation to run, then the method and data the worker must have
// received. `run` only starts the operation when called, which lets the loop set up the worker
// first.
struct RequestCase {
    const char* label;
    // A coroutine lambda reaches its captures through the closure object, not through its own
    // frame. The closure must therefore outlive the awaited task, which holds because the rows
    // stay in `cases` until the test ends.
    std::function<QCoro::Task<void>()> run;
    const char* method;
    Plain data;
    // The default suits operations that can read an empty object or ignore the answer. Rows that
    // read a list override it with "[]", and rows whose record needs an id supply one.
    std::string answer = "{}";
};

// Rows differ only in data, so a new operation needs a new row and no new code. The lambdas
// capture the locals below by reference, which is why these are declared before the table.
TEST(ManagerRequests, EachOperationSendsItsMethodAndExactDataMap)
{
    const Message message = sample();
    AtUserInfo ann;
    ann.atUserID = "ann";
    ann.groupNickname = "安";
    // Unlike ann, bob has no groupNickname. The expected JSON then shows "groupNickname":null for
    // him, so an unset nickname is written as null and not left out.
    AtUserInfo bob;
    bob.atUserID = "bob";
    // An empty object, not a default Plain, which would be null. A request that carries only its
    // operationID is {} once dataOf has erased the id, and {} does not equal null.
    const Plain noKeys = Plain::object();
    // Lists built outside the coroutines: g++ 12 fails on braced lists inside a co_await.
    const QStringList annAndBob{"ann", "bob"}, justBob{"bob"}, ab{"a", "b"}, zoe{"zoe"}, g1{"g1"}, justAnn{"ann"};
    const QStringList summary{"a: hi"};
    const QList<AtUserInfo> mentions{ann, bob}, mentionBob{bob};
    const QList<Message> merged{message};
    // Lists of one element are spelled Plain::array({"bob"}), because compilers differ on whether
    // a braced single value is a list or the value itself. Two plain strings in braces, as in
    // {"ann", "bob"}, do become a list.
    const std::vector<RequestCase> cases = {
        {"send to a user",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.sendMessage(message, OfflinePushInfo(), "u1"); },
            "SendMessage",
            {{"message", plain(message)}, {"offlinePushInfo", Plain::parse(OfflinePushInfo().toJson().dump())},
                {"userID", "u1"}, {"groupID", ""}, {"isOnlineOnly", false}}},
        {"send to a group",
            [&]() -> QCoro::Task<void> {
                // The receiver is chosen by position: an empty user followed by the group. The
                // unused side is still sent, as "", in this row and in the one above.
                co_await im().messageManager.sendMessage(message, OfflinePushInfo(), QString(), "g1");
            },
            "SendMessage",
            {{"message", plain(message)}, {"offlinePushInfo", Plain::parse(OfflinePushInfo().toJson().dump())},
                {"userID", ""}, {"groupID", "g1"}, {"isOnlineOnly", false}}},
        {"text", [&]() -> QCoro::Task<void> { co_await im().messageManager.createTextMessage("你好"); },
            "CreateTextMessage", {{"text", "你好"}}},
        {"mentions with a quote",
            [&]() -> QCoro::Task<void> {
                // The quoted message is the optional last argument and travels under "message".
                // Ids and mention details go as two separate lists in the same order, ann before
                // bob.
                co_await im().messageManager.createTextAtMessage("@安 @bob", annAndBob, mentions, message);
            },
            "CreateTextAtMessage",
            {{"text", "@安 @bob"}, {"atUserList", {"ann", "bob"}},
                {"atUsersInfo",
                    Plain::parse(
                        R"([{"atUserID":"ann","groupNickname":"安"},{"atUserID":"bob","groupNickname":null}])")},
                {"message", plain(message)}}},
        {"mentions without a quote",
            [&]() -> QCoro::Task<void> {
                // Without a quote the request has no "message" key at all. A null under that key
                // would fail the comparison.
                co_await im().messageManager.createTextAtMessage("@bob", justBob, mentionBob);
            },
            "CreateTextAtMessage",
            {{"text", "@bob"}, {"atUserList", Plain::array({"bob"})},
                {"atUsersInfo", Plain::parse(R"([{"atUserID":"bob","groupNickname":null}])")}}},
        {"quote", [&]() -> QCoro::Task<void> { co_await im().messageManager.createQuoteMessage("对", message); },
            "CreateQuoteMessage", {{"text", "对"}, {"message", plain(message)}}},
        {"picture",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.createImageMessageFromFullPath("/p/a.png"); },
            "CreateImageMessageFromFullPath", {{"imagePath", "/p/a.png"}}},
        {"sound",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.createSoundMessageFromFullPath("/p/a.m4a", 7); },
            "CreateSoundMessageFromFullPath", {{"soundPath", "/p/a.m4a"}, {"duration", 7}}},
        {"video",
            [&]() -> QCoro::Task<void> {
                // The argument order matters, since three of the four are strings: video path,
                // type, duration, then snapshot path.
                co_await im().messageManager.createVideoMessageFromFullPath("/p/v.mp4", "mp4", 12, "/p/v.jpg");
            },
            "CreateVideoMessageFromFullPath",
            {{"videoPath", "/p/v.mp4"}, {"videoType", "mp4"}, {"duration", 12}, {"snapshotPath", "/p/v.jpg"}}},
        {"file",
            [&]() -> QCoro::Task<void> {
                co_await im().messageManager.createFileMessageFromFullPath("/p/f.pdf", "f.pdf");
            },
            "CreateFileMessageFromFullPath", {{"filePath", "/p/f.pdf"}, {"fileName", "f.pdf"}}},
        {"location",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.createLocationMessage(31.5, 121.25, "上海"); },
            "CreateLocationMessage", {{"latitude", 31.5}, {"longitude", 121.25}, {"description", "上海"}}},
        {"merger",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.createMergerMessage(merged, "记录", summary); },
            "CreateMergerMessage",
            {{"messageList", Plain::array({plain(message)})}, {"title", "记录"},
                {"summaryList", Plain::array({"a: hi"})}}},
        {"forward", [&]() -> QCoro::Task<void> { co_await im().messageManager.createForwardMessage(message); },
            "CreateForwardMessage", {{"message", plain(message)}}},
        {"custom",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.createCustomMessage(R"({"customType":201})"); },
            "CreateCustomMessage", {{"data", R"({"customType":201})"}, {"extension", ""}, {"description", ""}}},
        {"insert single",
            [&]() -> QCoro::Task<void> {
                // A null QString for the receiver is sent as "", not as null. The sender comes
                // last.
                co_await im().messageManager.insertSingleMessageToLocalStorage(message, QString(), "me");
            },
            "InsertSingleMessageToLocalStorage", {{"message", plain(message)}, {"receiverID", ""}, {"senderID", "me"}}},
        {"insert group",
            [&]() -> QCoro::Task<void> {
                // Same shape as the single insert, but the middle argument is sent as "groupID" in
                // place of "receiverID".
                co_await im().messageManager.insertGroupMessageToLocalStorage(message, "g1", "me");
            },
            "InsertGroupMessageToLocalStorage", {{"message", plain(message)}, {"groupID", "g1"}, {"senderID", "me"}}},
        {"revoke", [&]() -> QCoro::Task<void> { co_await im().messageManager.revokeMessage("si_a_b", "m1"); },
            "RevokeMessage", {{"conversationID", "si_a_b"}, {"clientMsgID", "m1"}}},
        {"delete",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.deleteMessageFromLocalStorage("si_a_b", "m1"); },
            "DeleteMessageFromLocalStorage", {{"conversationID", "si_a_b"}, {"clientMsgID", "m1"}}},
        {"typing", [&]() -> QCoro::Task<void> { co_await im().messageManager.typingStatusUpdate("yes", "bob"); },
            "TypingStatusUpdate", {{"msgTip", "yes"}, {"userID", "bob"}}},
        {"history defaults",
            [&]() -> QCoro::Task<void> { co_await im().messageManager.getAdvancedHistoryMessageList("si_a_b"); },
            "GetAdvancedHistoryMessageList",
            {{"conversationID", "si_a_b"}, {"startClientMsgID", ""}, {"count", 40}, {"lastMinSeq", 0}}},
        {"history page",
            [&]() -> QCoro::Task<void> {
                // The whole message is handed in, but only its clientMsgID goes out, as
                // startClientMsgID "m1". The row above leaves these arguments out and gets "", 40
                // and 0.
                co_await im().messageManager.getAdvancedHistoryMessageList("si_a_b", message, 20, 9);
            },
            "GetAdvancedHistoryMessageList",
            {{"conversationID", "si_a_b"}, {"startClientMsgID", "m1"}, {"count", 20}, {"lastMinSeq", 9}}},
        {"one conversation",
            [&]() -> QCoro::Task<void> { co_await im().conversationManager.getOneConversation(1, "bob"); },
            "GetOneConversation", {{"sessionType", 1}, {"sourceID", "bob"}, {"projectID", ""}},
            R"({"conversationID":"si_bob_me"})"},
        {"all conversations",
            [&]() -> QCoro::Task<void> { co_await im().conversationManager.getAllConversationList(); },
            "GetAllConversationList", noKeys, "[]"},
        {"mark read",
            [&]() -> QCoro::Task<void> { co_await im().conversationManager.markConversationMessageAsRead("sg_g1"); },
            "MarkConversationMessageAsRead", {{"conversationID", "sg_g1"}}},
        {"check friend", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.checkFriend(ab); }, "CheckFriend",
            {{"userIDList", {"a", "b"}}}, "[]"},
        {"delete friend", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.deleteFriend("zoe"); },
            "DeleteFriend", {{"userID", "zoe"}}},
        {"add friend", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.addFriend("zoe", "我是安"); },
            "AddFriend", {{"data", {{"toUserID", "zoe"}, {"reqMsg", "我是安"}}}}},
        {"accept request",
            [&]() -> QCoro::Task<void> { co_await im().friendshipManager.acceptFriendApplication("zoe"); },
            "AcceptFriendApplication", {{"data", {{"toUserID", "zoe"}, {"handleMsg", "ok, i agree"}}}}},
        {"refuse request",
            [&]() -> QCoro::Task<void> { co_await im().friendshipManager.refuseFriendApplication("zoe"); },
            "RefuseFriendApplication", {{"data", {{"toUserID", "zoe"}, {"handleMsg", "no!"}}}}},
        {"blacklist", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.getBlacklist(); }, "GetBlacklist",
            noKeys, "[]"},
        {"friends", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.getFriendList(); }, "GetFriendList",
            {{"filterBlack", true}}, "[]"},
        {"friends by id", [&]() -> QCoro::Task<void> { co_await im().friendshipManager.getFriendsInfo(zoe); },
            "GetFriendsInfo", {{"userIDList", Plain::array({"zoe"})}, {"filterBlack", false}}, "[]"},
        {"friend requests",
            [&]() -> QCoro::Task<void> { co_await im().friendshipManager.getFriendApplicationListAsRecipient(); },
            "GetFriendApplicationListAsRecipient", noKeys, "[]"},
        {"groups", [&]() -> QCoro::Task<void> { co_await im().groupManager.getGroupsInfo(g1); }, "getGroupsInfo",
            {{"groupIDList", Plain::array({"g1"})}}, "[]"},
        {"members", [&]() -> QCoro::Task<void> { co_await im().groupManager.getGroupMembersInfo("g1", justAnn); },
            "GetGroupMembersInfo", {{"groupID", "g1"}, {"userIDList", Plain::array({"ann"})}}, "[]"},
        {"joined groups", [&]() -> QCoro::Task<void> { co_await im().groupManager.getJoinedGroupList(); },
            "GetJoinedGroupList", noKeys, "[]"},
        {"own profile", [&]() -> QCoro::Task<void> { co_await im().userManager.getSelfUserInfo(); }, "GetSelfUserInfo",
            noKeys, R"({"userID":"me"})"},
        {"set only ex",
            [&]() -> QCoro::Task<void> { co_await im().userManager.setSelfInfo(std::nullopt, std::nullopt, "{}"); },
            "SetSelfInfo",
            {{"nickname", nullptr}, {"faceURL", nullptr}, {"gender", nullptr}, {"appMangerLevel", nullptr},
                {"phoneNumber", nullptr}, {"birth", nullptr}, {"email", nullptr}, {"ex", "{}"}},
            ""},
        {"users", [&]() -> QCoro::Task<void> { co_await im().userManager.getUsersInfo(annAndBob); }, "GetUsersInfo",
            {{"userIDList", {"ann", "bob"}}}, "[]"},
        {"logout", [&]() -> QCoro::Task<void> { co_await im().logout(); }, "Logout", noKeys},
        {"upload", [&]() -> QCoro::Task<void> { co_await im().uploadFile("a.png", "/p/a.png", "u-1"); }, "UploadFile",
            {{"id", "u-1"}, {"filePath", "/p/a.png"}, {"name", "a.png"}, {"contentType", nullptr}, {"cause", nullptr}},
            R"({"url":"https://x/a.png"})"},
    };
    // The failing checks inside differ in reach: an ASSERT ends the whole test and skips the later
    // rows, while an EXPECT lets the loop go on.
    for (const auto& c : cases) {
        // Adds the row's label to failures, since the checks below are the same lines for all
        // rows.
        SCOPED_TRACE(c.label);
        // A new worker for each row starts with no recorded requests, so requests[0] belongs to
        // this row. Capturing `c` by reference is enough because the worker ends with the
        // iteration.
        FakeWorker worker([&](const PortModel&) { return PortResult::success(c.answer); });
        ASSERT_NO_THROW(await(c.run()));
        // Guards the index below and also shows that the operation sent exactly one request, with
        // no extra one alongside.
        ASSERT_EQ(worker.requests.size(), 1u);
        // Letter case counts: "getGroupsInfo" starts with a small letter, while the other methods
        // in the table start with a capital.
        EXPECT_EQ(worker.requests[0].method, c.method);
        // The whole map is compared, so an extra or missing key fails just as a wrong value does.
        EXPECT_EQ(dataOf(worker.requests[0]), c.data);
    }
}

// Callers may change a message as soon as the call returns, even while the task is still
// unfinished; the request must keep the text it had at the call.
TEST(ManagerRequests, MessagesHandedInAreCopiedWhenTheRequestIsMade)
{
    FakeWorker worker([](const PortModel&) { return PortResult::success(kMessage.dump()); });
    Message message = sample();
    // The task is held and not awaited yet, which leaves room to change the message between the
    // call and its completion.
    auto sending = im().messageManager.sendMessage(message, OfflinePushInfo(), "u1");
    // Changes the caller's object only. Had the manager kept a reference and written the message
    // later, the worker would have seen "changed".
    message.textElem->content = "changed";
    // A QCoro task can be moved but not copied, so a named one has to be moved into await.
    await(std::move(sending));
    EXPECT_EQ(worker.requests.at(0).data["message"]["textElem"]["content"], "hi");
}

// Covers a single record, lists of records and a count. Each block has its own worker, which is
// gone before the next block makes one.
TEST(ManagerRequests, AnswersAreReadAsTheirKindSays)
{
    {
        FakeWorker worker([](const PortModel&) { return PortResult::success(kMessage.dump()); });
        const Message created = await(im().messageManager.createTextMessage("hi"));
        EXPECT_EQ(created.clientMsgID, "m1");
        EXPECT_EQ(created.textElem->content, "hi");
    }
    {
        FakeWorker worker([](const PortModel&) {
            return PortResult::success(R"([{"conversationID":"si_a"},{"conversationID":"sg_b","unreadCount":4}])");
        });
        const auto list = await(im().conversationManager.getAllConversationList());
        // ASSERT, because list[1] below must not be read from a shorter list.
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[1].conversationID, "sg_b");
        EXPECT_EQ(list[1].unreadCount, 4);
    }
    {
        FakeWorker worker([](const PortModel&) { return PortResult::success(R"([{"userID":"zoe","remark":""}])"); });
        const auto blocked = await(im().friendshipManager.getBlacklist());
        ASSERT_EQ(blocked.size(), 1);
        EXPECT_EQ(blocked[0].userID, "zoe");
    }
    // A count may come as text or as a number. Text must be a whole integer in range, with outer
    // spaces allowed: " 7 " gives 7, while "abc" and "1.5" give 0. "99999999999999999999" is above
    // the qint64 maximum of 9223372036854775807 and gives 0 too. An unreadable answer thus looks
    // the same to the caller as no unread messages.
    const std::pair<Json, qint64> counts[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"abc", 0}, {"", 0}, {"1.5", 0},
        {"99999999999999999999", 0}, {5, 5}, {Json::object(), 0}};
    for (const auto& [answer, expected] : counts) {
        SCOPED_TRACE(answer.dump());
        // The init-capture copies the answer under its own name, as not all compilers accept a
        // structured binding captured directly.
        FakeWorker worker([answer = answer](const PortModel&) { return PortResult::success(answer); });
        EXPECT_EQ(await(im().conversationManager.getTotalUnreadMsgCount()), expected);
    }
}

// Three outcomes are told apart: a refusal with a code is a VelmoraError, a failure without a code
// is a MissingValueError, and a success whose answer has the wrong shape is a JsonReadError.
TEST(ManagerRequests, FailuresReachTheCallerAsVelmoraErrorOrTheDecodingFailure)
{
    {
        FakeWorker worker([](const PortModel&) { return refusal(1004, "消息不存在", "RevokeMessage"); });
        try {
            await(im().messageManager.revokeMessage("si_a_b", "m1"));
            // Reached only if the await returned normally; without it a missing exception would
            // let the test pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const VelmoraError& error) {
            // The error text joins code, message and method, so all three parts of the worker's
            // refusal must survive the trip to the caller.
            EXPECT_EQ(error.toString(), "error: 1004, message: 消息不存在, method: RevokeMessage");
        }
    }
    {
        // An empty message is still a refusal, because the code is present.
        FakeWorker worker([](const PortModel&) { return refusal(10500, "", "AcceptFriendApplication"); });
        EXPECT_THROW(await(im().friendshipManager.acceptFriendApplication("zoe")), VelmoraError);
    }
    {
        // With no code given, the failure cannot become a VelmoraError, and the caller gets a
        // different exception type.
        FakeWorker worker(
            [](const PortModel&) { return PortResult::failure("no code", std::nullopt, "TypingStatusUpdate"); });
        EXPECT_THROW(await(im().messageManager.typingStatusUpdate("yes", "bob")), MissingValueError);
    }
    {
        FakeWorker worker([](const PortModel&) {
            return refusal(401, "\"filterBlack\" 应为布尔值", "GetFriendApplicationListAsRecipient");
        });
        EXPECT_THROW(await(im().friendshipManager.getFriendApplicationListAsRecipient()), VelmoraError);
    }
    // Text that is not JSON, text holding a list where one message is needed, and a number in
    // place of text all end in the same exception.
    for (const Json& answer : {Json("not json"), Json("[]"), Json(5)}) {
        SCOPED_TRACE(answer.dump());
        FakeWorker worker([&](const PortModel&) { return PortResult::success(answer); });
        EXPECT_THROW(await(im().messageManager.createTextMessage("hi")), JsonReadError);
    }
    {
        // The reverse mismatch: a single object where a list is needed is refused, not taken as a
        // list of one.
        FakeWorker worker([](const PortModel&) { return PortResult::success(R"({"conversationID":"si_a"})"); });
        EXPECT_THROW(await(im().friendshipManager.getFriendList()), JsonReadError);
    }
}

// The worker is asked for the joined list and the manager does the search itself. For the list g1,
// g2 and the group g2 the match is the second entry, so the search must go past the first; an
// empty list gives false.
TEST(ManagerRequests, IsJoinedGroupLooksTheGroupUpInTheJoinedList)
{
    struct Case {
        const char* joined;
        const char* group;
        bool expected;
    };
    for (const Case& c : {Case{R"([{"groupID":"g1"},{"groupID":"g2"}])", "g2", true},
             Case{R"([{"groupID":"g1"}])", "g3", false}, Case{"[]", "g1", false}}) {
        SCOPED_TRACE(c.joined);
        FakeWorker worker([&](const PortModel&) { return PortResult::success(c.joined); });
        EXPECT_EQ(await(im().groupManager.isJoinedGroup(c.group)), c.expected);
        EXPECT_EQ(worker.requests.at(0).method, "GetJoinedGroupList");
    }
}

TEST(ManagerRequests, SetAppBadgeReturnsBeforeTheWorkerHasTheRequest)
{
    // The answer is a refusal, although setAppBadge hands the caller no task through which to see
    // it.
    FakeWorker worker([](const PortModel&) { return refusal(10006, "不支持", "SetAppBadge"); });
    im().messageManager.setAppBadge(0);
    // Nothing may have arrived yet: the request reaches the worker only once the event loop runs,
    // which waitUntil does below.
    EXPECT_TRUE(worker.requests.empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !worker.requests.empty(); }));
    EXPECT_EQ(worker.requests[0].method, "SetAppBadge");
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dataOf(worker.requests[0]), (Plain{{"badge", 0}}));
}

// The fallback profile. It sets no nickname, which is how the login test tells it from the
// worker's profile, whose nickname is "林".
QCoro::Task<UserInfo> onlyTheId()
{
    UserInfo info;
    info.userID = "lin";
    co_return info;
}

// A default changes what a failure does. Without one, a refused login or an unreadable profile
// throws. With one, login goes on after a refusal, prefers the worker's profile and falls back to
// the default only if that cannot be read.
TEST(ImLogin, RefusalsAndProfileFailuresWithAndWithoutADefault)
{
    const PortResult profile = PortResult::success(R"({"userID":"lin","nickname":"林"})");
    const PortResult noProfile = refusal(10002, "尚未登录 IM", "GetSelfUserInfo");
    const PortResult refused = refusal(1001, "令牌无效", "Login");
    struct Case {
        const char* label;
        PortResult login;
        PortResult self;
        bool withDefault;
        const char* expected; // the profile's nickname, "<id only>", or "<fails>"
        // Whether loginRefusal() holds a value afterwards. In the table it follows the login
        // answer alone: true for the three refused rows, false for the three accepted ones, even
        // where the profile fails.
        bool refusalKept;
    };
    const Case cases[] = {
        {"accepted", PortResult::success(""), profile, false, "林", false},
        {"refused, no default", refused, profile, false, "<fails>", true},
        {"refused, default, profile read", refused, profile, true, "林", true},
        {"refused, default, no profile", refused, noProfile, true, "<id only>", true},
        {"accepted, default, no profile", PortResult::success(""), noProfile, true, "<id only>", false},
        {"accepted, no default, no profile", PortResult::success(""), noProfile, false, "<fails>", false},
    };
    // Row order matters, since the manager keeps its state between logins. The fifth row is
    // accepted right after a refused one and expects no refusal, so a new login must clear the old
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Login and GetSelfUserInfo need different answers within one login, so the worker picks
        // them by method name.
        FakeWorker worker(FakeWorker::byMethod({{"Login", c.login}, {"GetSelfUserInfo", c.self}}));
        auto login = im().login("lin", "t-lin", c.withDefault ? IMManager::DefaultUserInfo(onlyTheId) : nullptr);
        // Wrapped in std::string to compare the characters, not the pointers.
        if (std::string(c.expected) == "<fails>") {
            EXPECT_THROW(await(std::move(login)), VelmoraError);
        } else {
            const UserInfo info = await(std::move(login));
            EXPECT_EQ(info.userID, "lin");
            // An unset nickname turns into the table's marker, so one column can describe both
            // profiles.
            EXPECT_EQ(info.nickname.value_or("<id only>"), c.expected);
            // The profile returned to the caller must also be the one the manager keeps.
            EXPECT_EQ(im().userInfo().toJson().dump(), info.toJson().dump());
        }
        // Checked after failed logins as well: the id stays set even when login threw.
        EXPECT_EQ(im().userID(), "lin");
        EXPECT_EQ(im().loginRefusal().has_value(), c.refusalKept);
        // Login must be the first request, ahead of the profile. A missing token reads as "" and
        // fails the comparison without throwing.
        EXPECT_EQ(Plain::parse(worker.requests.at(0).data.dump()).value("token", ""), "t-lin");
    }
}

} // namespace
