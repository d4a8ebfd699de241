// The session list controller on the demo server: creating a session from the composer, the list's
// length, renaming the project, and the socket router with its "failed" notification.
#include "../server_access/network_fixture.h"

#include "components/chat_engine/chat_engine.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "devserver/socket_hub.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "utils/event_bus.h"
#include "utils/notification/notification_manager.h"

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

// Creating a session goes through this path; the tests use it to count requests, replace the
// reply, or hold it back.
constexpr auto kAddPath = "/im-p/api/v1/project/p/create";

// Gives each test a controller on demo project 3106, and helpers to open a session's chat and read
// back its questions. Tests that cut a creation short make controllers of their own, because they
// have to destroy one in the middle of a call.
class SessionList : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        devserver::demo::install(server);
        signIn(QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId));
        // A plain label stands for the workspace page, so a test can follow the route and its
        // arguments without building the real page.
        Router::instance().addRoutes({{QStringLiteral("/project_manager"), [] { return new QLabel("workspace"); }}});
        controller.projectId = QStringLiteral("3106");
    }

    // The workspace chat of `sessionId` with its history loaded.
    std::unique_ptr<ChatEngine> sessionChat(const QString& sessionId)
    {
        // Uses the workspace's own configuration. Both ids must be set before getHistoryList(),
        // which loads the history for them.
        auto chat = std::make_unique<ChatEngine>(workspaceChatConfig());
        chat->projectId = controller.projectId;
        chat->sessionId = sessionId;
        await(chat->getHistoryList());
        return chat;
    }

    // Collects the text of the user's messages in list order, repeats included, so that a count
    // shows whether a question was lost or doubled.
    static QStringList questionsOf(const ChatEngine& chat)
    {
        QStringList questions;
        for (int i = 0; i < chat.messages().size(); ++i)
            if (chat.messages().at(i).value("role", "") == "user")
                questions << QString::fromStdString(chat.messages().item(i).content.value("content", ""));
        return questions;
    }

    SessionListController controller;
};

// White space goes first, line breaks and tabs included, and the cut comes after it: the second
// text has 25 characters without its space and tab, and the first 20 stay. The limit counts whole
// characters, so 19 letters and one emoji are kept although they make 21 UTF-16 units.
TEST(SessionNames, LoseTheirWhiteSpaceAndKeepTwentyUnits)
{
    EXPECT_EQ(SessionListController::sessionName(QStringLiteral(" a b\n c ")), QStringLiteral("abc"));
    EXPECT_EQ(
        SessionListController::sessionName(QStringLiteral("一二三四五 六七八九十\t一二三四五六七八九十一二三四五")),
        QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
    EXPECT_EQ(
        SessionListController::sessionName(QString(19, QLatin1Char('a')) + QStringLiteral("\U0001F600\U0001F600")),
        QString(19, QLatin1Char('a')) + QStringLiteral("\U0001F600"));
}

TEST_F(SessionList, CreatesOneSessionForTwoQuickCallsAndOpensItInTheWorkspace)
{
    controller.input = QStringLiteral(" 电池 回收\n方案 ");
    controller.source.model2 = QStringLiteral("qwen-max");
    // One file has finished uploading and one has not; only the finished one may go on to the
    // workspace.
    controller.inputFiles = Json::array({Json{{"thread_id", 1}, {"status", "success"}}, Json{{"status", "start"}}});
    // Both calls start before either is awaited, so the second arrives while the first is still
    // under way, as with a double click.
    auto first = controller.addSession();
    auto second = controller.addSession();
    await(std::move(first));
    await(std::move(second));
    const auto created = server.requestsTo(kAddPath);
    ASSERT_EQ(created.size(), 1);
    // The name has lost its white space, while the sendMsg argument below still carries the
    // question exactly as typed.
    EXPECT_EQ(
        created[0].json().dump(), R"({"prompt":"","name":"电池回收方案","project_id":"3106","project_p_model":{}})");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/project_manager"); }));
    const RouteArguments arguments = Router::instance().arguments();
    EXPECT_EQ(arguments.value("sendMsg").toString(), QStringLiteral(" 电池 回收\n方案 "));
    EXPECT_EQ(arguments.value("model2").toString(), QStringLiteral("qwen-max"));
    // The files travel as JSON text, with the unfinished one left out.
    EXPECT_EQ(arguments.value("ex").toString(), QStringLiteral(R"([{"thread_id":1,"status":"success"}])"));
    EXPECT_FALSE(arguments.contains("analysis"));
    const QString id = arguments.value("session_id").toString();
    // The model is stored under the new session's id, which exists only once the server has
    // replied.
    EXPECT_EQ(Json::parse(Global::getStorageStrModel("models2")->toStdString())[id.toStdString()], "qwen-max");
    EXPECT_TRUE(controller.input.isEmpty());
    EXPECT_TRUE(controller.inputFiles.empty());
}

// A refused creation shows the server's own message and leaves the page, the text and the files as
// they were. isAdding has to fall on this path too, not only after a success.
TEST_F(SessionList, AFailedCreationKeepsTheComposerForAnotherTry)
{
    server.answer("POST", kAddPath, Reply::failure(2, "会话已满"));
    controller.input = QStringLiteral("问题");
    controller.inputFiles = Json::array({Json{{"status", "success"}}});
    await(controller.addSession());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("会话已满"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/home"));
    EXPECT_EQ(controller.input, QStringLiteral("问题"));
    EXPECT_EQ(controller.inputFiles.size(), 1u);
    EXPECT_FALSE(controller.isAdding);
}

// The first question of a new session belongs to its chat from the send on: the session's chat
// shows it once, marked unsent with its resend, until an answer comes.
TEST_F(SessionList, TheQuestionOfANewSessionIsKeptForItsChat)
{
    controller.input = QStringLiteral("新会话的问题");
    await(controller.addSession());
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/project_manager"); }));
    const RouteArguments arguments = Router::instance().arguments();
    const auto chat = sessionChat(arguments.value("session_id").toString());
    // The unsent_id argument ties the opened page to the question kept for it; a negative index
    // would mean the chat does not have it.
    const int kept = chat->indexOfUnsent(arguments.value("unsent_id").toString());
    ASSERT_GE(kept, 0);
    EXPECT_TRUE(chat->sendFailed(kept));
    EXPECT_EQ(questionsOf(*chat).count(QStringLiteral("新会话的问题")), 1);
}

// The client dies while "发送中..." shows and the server made the session: started again, the
// question is that session's (shown there once, unsent), not back in the box, where sending it
// would make a second session of the same name.
TEST_F(SessionList, AQuestionCutOffWhileItsSessionWasMadeGoesToThatSession)
{
    const QString text = QStringLiteral("被打断的问题");
    // Held by pointer so that it can be destroyed while its request is still open.
    auto dying = std::make_unique<SessionListController>();
    dying->projectId = controller.projectId;
    await(dying->getSessionList());
    // The size before the creation is the only sign by which the second controller's list can be
    // seen to have grown.
    const qsizetype before = dying->sessionList.size();
    dying->input = text;
    // Holds back the reply but not the request: the demo makes the session, as the longer list
    // below shows, while the client hears nothing.
    server.hold(kAddPath);
    auto sending = dying->addSession();
    // The controller may go only after the request has reached the server; destroyed earlier, it
    // could leave no session to find.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kAddPath).size() == 1; }));
    dying.reset();

    SessionListController again;
    again.projectId = controller.projectId;
    again.start({{"project_id", controller.projectId}});
    // Waits for the new session to appear in the list, because the kept question can be matched to
    // a session only when that session is known.
    ASSERT_TRUE(waitUntil([&] { return again.sessionList.size() == before + 1; }));
    // The old call is released only after the new controller has found the session, and then
    // awaited so that it ends inside the test.
    server.release(kAddPath);
    await(std::move(sending));
    EXPECT_TRUE(again.input.isEmpty()) << again.input.toStdString();
    // The session can be found by the question's text because six characters without white space
    // pass through sessionName() unchanged.
    const auto made = std::ranges::find_if(
        again.sessionList, [&](const SessionItemModel& session) { return session.name == text; });
    ASSERT_NE(made, again.sessionList.end());
    const auto chat = sessionChat(made->id);
    EXPECT_EQ(questionsOf(*chat).count(text), 1);
    // An unsent exchange ends the list as a question followed by its placeholder answer, so the
    // question is second from the end.
    const int kept = chat->messages().size() - 2;
    EXPECT_TRUE(chat->sendFailed(kept));
    EXPECT_EQ(chat->messages().item(kept).content["content"], text.toStdString());
}

// The client dies before the server made the session: the question is back in the box.
TEST_F(SessionList, AQuestionCutOffBeforeItsSessionWasMadeIsBackInTheBox)
{
    // With a 502 in place of the demo's reply no session is made, so the restarted controller has
    // none to give the question to.
    server.answer("POST", kAddPath, Reply::status(502));
    auto dying = std::make_unique<SessionListController>();
    dying->projectId = controller.projectId;
    dying->input = QStringLiteral("未建成的问题");
    server.hold(kAddPath);
    auto sending = dying->addSession();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kAddPath).size() == 1; }));
    dying.reset();

    SessionListController again;
    again.projectId = controller.projectId;
    again.start({{"project_id", controller.projectId}});
    // The text is put back some time after start() returns, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return again.input == QStringLiteral("未建成的问题"); }));
    server.release(kAddPath);
    await(std::move(sending));
}

TEST_F(SessionList, TogglesItsLengthAndRenamesTheProject)
{
    // Five empty entries are enough, as only the number of sessions matters for the length.
    controller.sessionList = QList<SessionItemModel>(5);
    QList<int> lengths;
    for (int i = 0; i < 3; ++i) {
        controller.maxLengthChange();
        lengths << controller.maxLength;
    }
    // The length switches between the whole list and 2: five entries give 5, then 2, then 5 again.
    EXPECT_EQ(lengths, (QList<int>{5, 2, 5}));
    controller.sessionList.removeLast();
    // The list was open at 5 when an entry went, so the length has to come down to the 4 that are
    // left.
    controller.supLengthInit();
    EXPECT_EQ(controller.maxLength, 4);

    // A name of spaces alone counts as empty and is refused with a toast; the name further down is
    // accepted without its outer spaces.
    controller.pNameText = QStringLiteral("  ");
    EXPECT_FALSE(await(controller.editPName()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入项目名称"));
    controller.pNameText = QStringLiteral(" 新名字 ");
    EXPECT_TRUE(await(controller.editPName()));
    EXPECT_EQ(controller.projectInfo.name, QStringLiteral("新名字"));
    EXPECT_FALSE(controller.showEditName);
}

TEST_F(SessionList, RoutesFramesAndReportsFailedOnes)
{
    WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    controller.sktOnAny();
    controller.sktOnAny(); // installing again never duplicates
    QObject listener;
    QStringList heard;
    eventBus().on(&listener, [&](const BusModel& m) {
        // Connection changes are left out, because they can come at any moment and would upset the
        // expected order.
        if (m.name != QStringLiteral("changeSocketConnectStatus"))
            heard << *m.name;
    });
    auto& hub = server.socket();
    // The same foreign project is sent in two kinds of frame: the chat frame is dropped, but the
    // report frame still reaches the bus.
    hub.send("thread_chat_or_expert", Json{{"data", {{"project_id", "9999"}}}});
    hub.send("thread_auto_write_report", Json{{"data", {{"project_id", "9999"}}}});
    hub.send("thread_project_kg", Json{{"data", {{"project_id", "3106"}, {"type", 2}}}});
    hub.send("thread_project_kg", Json{{"data", {{"project_id", "3106"}, {"type", 1}}}});
    hub.send("thread_file_to_pkg", Json{{"data", {{"project_id", "3106"}, {"type", 2}}}});
    // Sent last on purpose: once its event is heard, the frames before it have been handled, so
    // the list compared below is complete. A failed frame is reported and still passed on to the
    // bus.
    hub.send("thread_chat_or_expert", Json{{"status", "failed"}, {"data", {{"project_id", "3106"}}}});
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 4; }));
    EXPECT_EQ(heard, (QStringList{"thread_auto_write_report", "onAnyInput", "onAnyKgCom", "onThreadChatOrExpert"}));
    ASSERT_EQ(NotificationManager::entries().size(), 1);
    // The failed frame carries no message of its own, so the notification falls back to this
    // general text.
    EXPECT_EQ(NotificationManager::entries()[0].entry->message(), QStringLiteral("未知错误"));
}

// A chat's frame carries its whole answer so far: the socket reads it once and the value goes on
// (no text on the bus for the engine to parse again).
TEST_F(SessionList, HandsAChatFrameOnAsTheValueItRead)
{
    WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    controller.sktOnAny();
    ChatEngineConfig config;
    config.socketBusEvent = QStringLiteral("onThreadChatOrExpert");
    // Names the frame's field that holds the session id; it has to match the engine's sessionId,
    // 77 here, for the answer to be taken.
    config.replyKey = "project_p_id";
    ChatEngine engine(config);
    engine.sessionId = QStringLiteral("77");
    // The exchange gives the frame an answer to fill, the last message in the list, which is the
    // one read below.
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    QObject listener;
    std::vector<BusModel> heard;
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name == QStringLiteral("onThreadChatOrExpert"))
            heard.push_back(m);
    });
    const std::string answer(100000, 'a');
    server.socket().send("thread_chat_or_expert",
        Json{{"data",
            {{"project_id", "3106"}, {"project_p_id", "77"}, {"event", "message"}, {"role", "assistant"},
                {"id", 100007}, {"path", "100001_100007"}, {"level_ids", ""}, {"data", {{"content", answer}}}}}});
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    // An empty data field shows that the frame was not put on the bus as text.
    EXPECT_FALSE(heard[0].data.has_value());
    const auto shown = [&] {
        return engine.messages().at(engine.messages().size() - 1).at("content").value("content", std::string());
    };
    // Needs its own wait: the listener above and the engine hear the event separately, so one
    // having heard it does not mean the other has stored the answer.
    EXPECT_TRUE(waitUntil([&] { return shown() == answer; }));
}

} // namespace
