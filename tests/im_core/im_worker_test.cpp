// The IM worker with the real bridge and the stand-in core loaded by path: start, requests and
// their answers, failures, event delivery to listeners.
#include "await.h"
#include "im_fixture.h"
#include "manager/velmora_listener.h"
#include "protocol/port_model.h"
#include "worker/im_worker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// request() awaits the answer, so a failure surfaces here as a thrown VelmoraError, which is
// handed back for inspection. If nothing is thrown, the test is marked failed and a placeholder
// with code 0 is returned, so the caller can go on with its own checks. Exceptions of other types
// pass through to the test.
VelmoraError failureOf(const std::string& method, const Json& data)
{
    try {
        im_fixture::request(method, data);
    } catch (const VelmoraError& error) {
        return error;
    }
    ADD_FAILURE() << method << " did not fail";
    return VelmoraError(0, std::nullopt, std::nullopt);
}

TEST(ImStart, SecondInitSdkYieldsFalseAtOnceAndOneCoreStarts)
{
    const auto& start = im_fixture::start();
    EXPECT_TRUE(start.first);
    EXPECT_FALSE(start.second);
    EXPECT_TRUE(start.secondFinishedFirst);
    // The count comes from the core itself, so 1 after two initSdk calls shows that the second one
    // never got that far.
    EXPECT_EQ(im_fixture::control({{"command", "state"}})["initCalls"], 1);
    EXPECT_FALSE(await(VelmoraManager::initSdk("a", "b", "c", "d")));
}

TEST(ImStart, CoreGetsTheConfigurationWithItsKeysInOrder)
{
    const QString dir = im_fixture::start().dataDir;
    // The configuration is compared as one text, not as parsed JSON, so a changed key order, added
    // spaces or a number written as text all fail. The data directory is expected twice, as
    // dataDir and as logFilePath.
    const std::string expected
        = R"({"platformID":3,"apiAddr":"http://127.0.0.1:10002","wsAddr":"ws://127.0.0.1:10001",)"
          R"("dataDir":")"
        + dir.toStdString() + R"(","logLevel":6,"isCompression":false,"isNeedEncryption":false,)"
        + R"("isLogStandardOutput":true,"logFilePath":")" + dir.toStdString() + R"(","systemType":"qt"})";
    EXPECT_EQ(im_fixture::control({{"command", "state"}})["config"], expected);
}

TEST(ImStart, FailedStartReportsFalseAndRefusesRequests)
{
    // An empty directory gives the worker no core library to load, which is what makes its start
    // fail.
    QTemporaryDir noLibraries;
    ReceivePort ui;
    std::optional<SendPort> workerPort;
    std::optional<bool> initResult;
    // The worker sends two kinds of message to this port: its own SendPort and PortModel values.
    // The pointer form of any_cast yields null on a mismatch, so each kind can be tried in turn
    // without an exception.
    ui.listen([&](const PortMessage& message) {
        if (const auto* port = std::any_cast<SendPort>(&message))
            workerPort = *port;
        else if (const auto* model = std::any_cast<PortModel>(&message); model && model->method == "initSDK")
            initResult = model->data.get<bool>();
    });
    ImWorker worker(WorkerTaskData{ui.sendPort(), InitSdkParams{}, noLibraries.path()});
    ASSERT_TRUE(testing_support::waitUntil([&] { return initResult.has_value(); }));
    EXPECT_FALSE(*initResult);
    // Nothing waits for workerPort separately: the worker has to send its port before it reports
    // the initSDK result.
    ASSERT_TRUE(workerPort);
    EXPECT_FALSE(workerPort->send(PortModel{"version", Json::object(), {}, {}, {}, {}}));
}

TEST(ImRequests, AnswersInReverseOrderReachTheirOwnCallers)
{
    im_fixture::start();
    im_fixture::control({{"command", "addUser"}, {"userID", "ann"}, {"nickname", "安"}});
    im_fixture::control({{"command", "addUser"}, {"userID", "bob"}, {"nickname", "博"}});
    // With the answers held, both requests are outstanding together, which is the only way their
    // answers can be given in the other order.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    auto forAnn = VelmoraManager::request("GetUsersInfo", {{"userIDList", {"ann"}}});
    auto forBob = VelmoraManager::request("GetUsersInfo", {{"userIDList", {"bob"}}});
    // Both answers must be in the core's hands before the release. If only one were there, nothing
    // would be reversed and the test would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([] {
        return im_fixture::control({{"command", "state"}})["heldAnswers"] == 2;
    }));
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});
    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", true}});

    const auto bob = Json::parse(await(std::move(forBob)).get<std::string>());
    const auto ann = Json::parse(await(std::move(forAnn)).get<std::string>());
    // Answers paired with callers by order of arrival would come out swapped here, with 博 for ann
    // and 安 for bob.
    EXPECT_EQ(ann.at(0)["nickname"], "安");
    EXPECT_EQ(bob.at(0)["nickname"], "博");
}

TEST(ImRequests, CoreRefusalRaisesVelmoraErrorWithTheCoresCodeAndFunction)
{
    im_fixture::start();
    const auto error = failureOf("MarkConversationMessageAsRead", {{"conversationID", "si_nobody"}});
    EXPECT_EQ(error.toString(), "error: 1004, message: 会话不存在: si_nobody, method: MarkConversationMessageAsRead");
}

TEST(ImRequests, WorkerFailuresAreAnsweredAtOnceWithCode401AndTheMethod)
{
    im_fixture::start();
    struct Case {
        const char* method;
        Json data;
        const char* messagePart;
    };
    // Each case breaks one rule: a key left out, a text where an integer is needed, an integer
    // where a double is needed, a list with a non-text entry, and two names without a row. Names
    // are case-sensitive: the table has getGroupsInfo, so GetGroupsInfo is unknown.
    const Case cases[] = {
        {"Login", {{"userID", "me"}}, "token"},
        {"GetConversationListSplit", {{"offset", "0"}, {"count", 10}}, "offset"},
        {"CreateLocationMessage", {{"description", "d"}, {"longitude", 1}, {"latitude", 2.5}}, "longitude"},
        {"GetUsersInfo", {{"userIDList", {"a", 1}}}, "userIDList"},
        {"GetGroupsInfo", {{"groupIDList", Json::array()}}, "GetGroupsInfo"},
        {"NoSuchMethod", Json::object(), "NoSuchMethod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const auto error = failureOf(c.method, c.data);
        EXPECT_EQ(error.error, 401);
        EXPECT_EQ(error.method, c.method);
        EXPECT_NE(error.message.value_or("").find(c.messagePart), std::string::npos) << error.toString();
    }
}

// Turns each overridden event into one text in a single list, so that kind, order and number of
// events can be checked with one comparison.
class RecordingListener : public VelmoraListener {
public:
    void onKickedOffline() override { calls.push_back("kicked"); }
    void onConnecting() override { calls.push_back("connecting"); }
    void onConnectSuccess() override { calls.push_back("connected"); }
    void onTotalUnreadMessageCountChanged(int64_t count) override
    {
        calls.push_back("unread " + std::to_string(count));
    }
    std::vector<std::string> calls;
};

TEST(ImEvents, CoreEventsReachTheRegisteredListener)
{
    im_fixture::start();
    RecordingListener listener;
    // The manager works with a pointer to this local object, so it has to be removed before the
    // test returns.
    VelmoraManager::addListener(&listener);
    im_fixture::control({{"command", "emit"}, {"method", "OnTotalUnreadMessageCountChanged"}, {"data", "12"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"unread 12"}));

    // Emptied before the next trigger; otherwise the wait for a non-empty list would be met by the
    // previous event.
    listener.calls.clear();
    im_fixture::control({{"command", "kickedOffline"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"kicked"}));

    listener.calls.clear();
    // Being kicked offline ended the session, so this login both produces the two connection
    // events and leaves "me" signed in for later tests.
    im_fixture::request("Login", {{"userID", "me"}, {"token", "t-me"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting", "connected"}));
    VelmoraManager::removeListener(&listener);
}

TEST(ImEvents, ListenerRemovedDuringAnEventDoesNotStopTheLaterOnes)
{
    struct Counting : VelmoraListener {
        int calls = 0;
        std::function<void()> onCall;
    };
    Counting first, second, third;
    first.onCall = [&] { VelmoraManager::removeListener(&second); };
    // Listeners are called in the order they were added, so first removes second just before
    // second's turn. That is why second stays at 0 while third must still be reached.
    for (auto* listener : {&first, &second, &third})
        VelmoraManager::addListener(listener);
    const auto deliver = [] {
        VelmoraManager::onEvent([](VelmoraListener& listener) {
            // The cast is valid only while every registered listener is a Counting, so other tests
            // must have removed theirs.
            auto& counting = static_cast<Counting&>(listener);
            ++counting.calls;
            if (counting.onCall)
                counting.onCall();
        });
    };
    deliver();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(third.calls, 1);

    VelmoraManager::addListener(&third); // registered twice: called twice
    deliver();
    // One call from the first delivery and two from the second make 3.
    EXPECT_EQ(third.calls, 3);
    // third is removed as many times as it was added, and the list must then be empty.
    for (auto* listener : {&first, &third, &third})
        VelmoraManager::removeListener(listener);
    EXPECT_TRUE(VelmoraManager::listeners().empty());
}

} // namespace
