// The workspace engine on the devserver: the send guards in their order, the streamed reply with
// its headers and body, the socket reply through the real WebSocket and router, and replies that
// die with their list.
#include "chat_engine_fixture.h"

#include "common/config/network_limits.h"
#include "components/chat/answer_body.h"
#include "components/chat/message_list.h"
#include "components/chat_engine/auto_filter_check.h"
#include "devserver/socket_hub.h"
#include "manual_timers.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "utils/event_bus.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

// Every piece carries the same id and path and differs only in its text. Over the stream the texts
// are joined to one answer; over the socket each text replaces the one before.
Json streamAnswer(const char* text)
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100002_100004_100005"},
        {"level_ids", ""}, {"data", {{"content", text}}}};
}

// One refused send: arrange spoils the fixture's engine, then mode and index say what is sent. An
// index of -1 goes with a normal send, which targets no message. The name becomes part of the
// test's name, so it must be unique and free of spaces.
struct GuardCase {
    const char* name;
    SendMode mode;
    int index;
    std::function<void(ChatEngine&)> arrange;
    const char* toast;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<GuardCase> kGuardCases{
    {"WhileTheAutoFilterRuns", SendMode::Normal, -1,
        [](ChatEngine& e) {
            // The input is filled so that the blank-input guard cannot be the one that refuses.
            e.input = QStringLiteral("问");
            e.setAutoFiltering(true);
        },
        "请等待自动过滤结束。"},
    {"ABlankEdit", SendMode::RemakeEdit, 0, [](ChatEngine& e) { e.editText = QStringLiteral(" \n"); }, "请输入内容..."},
    {"ABlankInput", SendMode::Normal, -1, [](ChatEngine& e) { e.input = QStringLiteral("  "); }, "请输入内容..."},
    {"ARegeneratedModelAnswerWithoutAModel", SendMode::Remake, 1, [](ChatEngine& e) { e.source.model2.clear(); },
        "请选择模型"},
    {"ARegeneratedExpertAnswerWithoutAnExpert", SendMode::Remake, 1,
        [](ChatEngine& e) {
            // Marks the old answer as an expert's. makeEngine sets a model but no expert, so
            // regenerating this answer has to ask for an expert, where the case before asks for a
            // model.
            auto list = ChatEngineTest::history();
            list[1]["answer_type"] = 1;
            e.setMessages(list);
        },
        "请选择专家"},
    {"AParentWithAShortId", SendMode::Normal, -1,
        [](ChatEngine& e) {
            auto list = ChatEngineTest::history();
            // Five digits instead of the six in 100003. This last message would be the new
            // question's parent; the input is filled so that the send gets as far as checking it.
            list[1]["id"] = "10003";
            e.setMessages(list);
            e.input = QStringLiteral("问");
        },
        "系统出错，请关闭当前回话并重新进入..."},
    {"ARegenerationWithoutAMessageBefore", SendMode::Remake, 0, [](ChatEngine&) {},
        "系统出错，请关闭当前回话并重新进入..."},
};

class SendGuards : public ChatEngineTest, public ::testing::WithParamInterface<GuardCase> { };

TEST_P(SendGuards, RefuseWithTheirTextAndLeaveTheList)
{
    const GuardCase& c = GetParam();
    c.arrange(*engine);
    // Copied after arrange, because some cases replace the list themselves.
    const auto before = engine->messages().all();
    await(engine->sendMsg(c.mode, SendArgs{{}, c.index}));
    EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
    EXPECT_EQ(engine->messages().all(), before);
    EXPECT_FALSE(engine->isAnswering());
    EXPECT_TRUE(server.requestsTo(kStreamPath).isEmpty());
    EXPECT_TRUE(server.requestsTo(kSocketPath).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, SendGuards, ::testing::ValuesIn(kGuardCases),
    [](const auto& info) { return std::string(info.param.name); });

// A reset chat (its list emptied) takes a new question at the root.
TEST_F(ChatEngineTest, AnEmptiedListTakesANewQuestion)
{
    // Success without data: the request is only accepted here, and the answer would come over the
    // socket. In these tests a send with a text in SendArgs goes to kStreamPath and one without
    // goes to kSocketPath.
    server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
    engine->setMessages({});
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    const Json body = server.requestsTo(kSocketPath)[0].json();
    // With no message to follow, pid is empty and path is "0" instead of the last message's id and
    // path. The list still gains two entries, the question and a placeholder for its answer.
    EXPECT_EQ(body["pid"], "");
    EXPECT_EQ(body["path"], "0");
    ASSERT_EQ(engine->messages().size(), 2);
    EXPECT_EQ(engine->messages().item(0).content["content"], "问");
}

// Every change of the list reaches the MessageList once (two for a reload: emptied while it
// loads, then the loaded list).
TEST_F(ChatEngineTest, EveryChangeOfTheListReachesTheMessageList)
{
    server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", Json(history())}}));
    MessageList list(*engine);
    QSignalSpy changes(engine.get(), &ChatEngine::changed);
    Json greeting = history()[1];
    greeting["id"] = "100007";
    greeting["content"] = Json{{"content", "你好，我是能源专家"}};
    // The steps build on each other. The append makes three messages, so index 2 in the next step
    // is the greeting; the replacement leaves one question, and the reload brings back two
    // messages that end in an answer.
    const struct {
        const char* name;
        std::function<void()> change;
        int notices;
        const char* lastText;
    } steps[] = {
        {"append", [&] { engine->appendMessage(greeting); }, 1, "你好，我是能源专家"},
        {"text", [&] { engine->setContentText(2, QStringLiteral("已切换专家")); }, 1, "已切换专家"},
        {"replace", [&] { engine->setMessages({history()[0]}); }, 1, "旧问题"},
        {"reload", [&] { await(engine->getHistoryList()); }, 2, "旧回答"},
    };
    for (const auto& step : steps) {
        changes.clear();
        step.change();
        EXPECT_EQ(changes.size(), step.notices) << step.name;
        const int count = engine->messages().size();
        ASSERT_EQ(list.cardCount(), count) << step.name;
        MessageCard* last = list.card(count - 1);
        ASSERT_NE(last, nullptr) << step.name;
        // An answer's card has an AnswerBody and a question's card has the label, so the lookup
        // that finds something tells which text to compare. Only the replace step ends in a
        // question.
        const auto* body = last->findChild<AnswerBody*>();
        const auto* question = last->findChild<QLabel*>(QStringLiteral("questionText"));
        EXPECT_EQ(body     ? body->answer()
                : question ? question->text()
                           : QString(),
            QString::fromUtf8(step.lastText))
            << step.name;
    }
}

TEST_F(ChatEngineTest, ABlankInputIsClearedAndTheContextWarningLetsTheSendGoOn)
{
    // The guard cases check the refusal of a blank input; this one checks that the field is
    // emptied as well.
    engine->input = QStringLiteral(" \t");
    await(engine->sendMsg(SendMode::Normal));
    EXPECT_TRUE(engine->input.isEmpty());

    server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
    // These amounts bring up the context warning. Unlike the guards it only informs: the toast
    // appears and the request goes out all the same.
    engine->materialUsage.chat_total = 10;
    engine->materialUsage.active_num = 20;
    engine->input = QStringLiteral("--");
    await(engine->sendMsg(SendMode::Normal));
    EXPECT_EQ(toastText(), QStringLiteral("目前AI上下文长度已超过8万字，请重点选择必要文件或请选择使用超长文本模型。"));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    ASSERT_EQ(engine->messages().size(), 4);
    // The input "--" is shown in the list under a readable title, while the request still carries
    // the "--" itself.
    EXPECT_EQ(engine->messages().item(2).content["content"], "模板分析");
    EXPECT_EQ(engine->messages().item(3).content["content"], "思考中");
    EXPECT_EQ(server.requestsTo(kSocketPath)[0].json()["inp"], "--");
}

TEST_F(ChatEngineTest, StreamsWithTheHeadersAndBodyAndAppliesTheCutBody)
{
    const QByteArray body = devserver::streamEvent({{"event", "think"}, {"data", "想一想"}})
        + devserver::streamEvent({{"event", "message"}, {"role", "user"}, {"id", 100004}, {"ex", "[]"},
            {"path", "100001_100002_100004"}, {"level_ids", "100005"}, {"data", {{"content", "新问题"}}}})
        + devserver::streamEvent(streamAnswer("你好，")) + devserver::streamEvent(streamAnswer("世界"));
    // Cut inside the characters of "想" and "世".
    const int think = int(body.indexOf("想")) + 1;
    // Each of the two characters takes three bytes in UTF-8, so the chunks end after one byte of
    // the first and two bytes of the second. The reader must hold an unfinished character until
    // the next chunk; decoding each chunk alone would fail.
    const int world = int(body.indexOf("世")) + 2;
    server.answer("POST", kStreamPath, Reply::stream(devserver::cutAt(body, {think, world}), 5ms));
    QSignalSpy ended(engine.get(), &ChatEngine::replyEnded);

    engine->source.isOnline = true;
    engine->input = QStringLiteral("新问题");
    // Only the record with status success is sent; the one still at start is left out of ex, and
    // both are gone from the input afterwards.
    engine->inputFiles = Json::array({Json{{"name", "a.pdf"}, {"status", "success"}}, Json{{"status", "start"}}});
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析文本"), -1}));
    EXPECT_TRUE(engine->input.isEmpty());
    EXPECT_TRUE(engine->inputFiles.empty());
    ASSERT_TRUE(waitForReplyEnd());

    const auto requests = server.requestsTo(kStreamPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("Authorization"), "tok-123");
    EXPECT_EQ(requests[0].header("open-id"), "oid-9");
    EXPECT_EQ(requests[0].header("Accept"), "text/event-stream");
    // inp is the text from SendArgs, not the input field. The online switch adds ":online" to the
    // model, ex is a JSON array packed into a string, and pid and path come from the last message
    // in the list.
    EXPECT_EQ(requests[0].json().dump(),
        R"({"inp":"分析文本","project_id":"p-1","project_p_id":"100001","model":"m2:online",)"
        R"("ex":"[{\"name\":\"a.pdf\",\"status\":\"success\"}]","pid":"100003","path":"100001_100002_100003",)"
        R"("expert_id":"","multi_experts":false})");

    ASSERT_EQ(engine->messages().size(), 4);
    // The question got this id from the user event, and the answer got its own from the assistant
    // events.
    EXPECT_EQ(engine->messages().item(2).id, QStringLiteral("100004"));
    const ChatItemModel answer = engine->messages().item(3);
    EXPECT_EQ(answer.id, QStringLiteral("100005"));
    // The body closed without its "end": what came stays, marked cut.
    EXPECT_EQ(
        answer.content.dump(), R"({"content":"你好，世界","think":"想一想","cut":"流错误：连接在回答结束前关闭"})");
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(engine->isWaiting());
}

TEST_F(ChatEngineTest, AFailedRequestAndABrokenBodyAreToldApart)
{
    server.answer("POST", kStreamPath, Reply::status(502));
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    // Only the beginning is compared. This text marks a request that failed before any body came;
    // a fault inside the body begins with 流错误 instead.
    EXPECT_TRUE(engine->messages().item(3).content["content"].get<std::string>().starts_with("流请求失败："));

    // The byte 0xff cannot occur in UTF-8. Unlike a connection that closes early, bad bytes
    // discard the text received so far and leave an error message in its place.
    server.answer("POST", kStreamPath, Reply::stream({devserver::streamEvent(streamAnswer("半")), "\xff"}));
    // Back to two messages, so the new question lands at index 2 and its answer at index 3 again.
    engine->setMessages(history());
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(3).content.dump(),
        R"({"content":"流错误：回答内容不是有效的 UTF-8 文本","type":"error"})");
}

TEST_F(ChatEngineTest, AnErrorEventEndsTheReplyAndDropsWhatFollows)
{
    // All three events arrive in one chunk, so the text after the error has already been received
    // and must still be ignored. The connection is kept open, so the reply can end only through
    // the error event and not through a close.
    server.answer("POST", kStreamPath,
        Reply::stream(
            {devserver::streamEvent(streamAnswer("半")) + devserver::streamEvent({{"event", "error"}, {"data", "超时"}})
                + devserver::streamEvent(streamAnswer("之后"))})
            .withKeepOpen());
    QSignalSpy ended(engine.get(), &ChatEngine::replyEnded);
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(3).content.dump(), R"({"content":"错误信息：超时","type":"error"})");
    EXPECT_EQ(ended.size(), 1);
    // The signal may have come before this line, and wait() reacts only to new ones, so the count
    // is looked at first.
    EXPECT_TRUE(dropped.size() == 1 || dropped.wait(2000)); // the rest of the body is not read
}

TEST_F(ChatEngineTest, ASendWhileAnsweringIsRefusedAndAHistoryLoadAbortsTheReply)
{
    server.answer("POST", kStreamPath, Reply::stream({devserver::streamEvent(streamAnswer("一"))}).withKeepOpen());
    server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", Json(history())}}));
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    // isWaiting() ends with the first piece of the answer, while isAnswering() lasts until the
    // reply ends. The open stream holds the engine between the two, which is where the next send
    // must be refused.
    ASSERT_TRUE(waitUntil([&] { return !engine->isWaiting(); }));
    engine->input = QStringLiteral("再问");
    await(engine->sendMsg(SendMode::Normal));
    EXPECT_EQ(toastText(), QStringLiteral("思考中，请等待..."));

    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    // Loading the history replaces the list the reply was writing to, so the reply is aborted and
    // its connection dropped. Two messages remain, not the four there were during the answer.
    await(engine->getHistoryList());
    EXPECT_FALSE(engine->isAnswering());
    ASSERT_EQ(engine->messages().size(), 2);
    EXPECT_EQ(engine->messages().item(1).id, QStringLiteral("100003"));
    EXPECT_TRUE(dropped.size() == 1 || dropped.wait(2000));
    const auto query = server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/history"))[0].query.toString();
    EXPECT_EQ(query, QStringLiteral("page=1&size=9999&project_id=p-1&project_p_id=100001"));
}

// A server that stops sending and never closes: the answer that came stays, marked cut by the
// time-out, and the next send goes.
TEST_F(ChatEngineTest, ASilentStreamEndsTheAnswerAndTheNextSendGoesOut)
{
    NetworkLimits::current().streamSilence = 300ms;
    // The limits are shared by the whole process. The guard puts the defaults back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { NetworkLimits::current() = NetworkLimits{}; });
    server.answer("POST", kStreamPath, Reply::stream({devserver::streamEvent(streamAnswer("一半"))}).withKeepOpen());
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(3).content["content"], "一半");
    EXPECT_EQ(engine->messages().item(3).content["cut"], "流错误：网络连接超时，请检查网络");

    server.answer("POST", kStreamPath, Reply::stream({devserver::streamEvent(streamAnswer("完整"))}));
    engine->input = QStringLiteral("再问");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    EXPECT_NE(toastText(), QStringLiteral("思考中，请等待..."));
    // The second request is the proof that the timed-out reply no longer blocks the engine.
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo(kStreamPath).size() == 2; }));
}

// The socket transport through the real WebSocket and the session list's router.
class SocketReplies : public ChatEngineTest {
protected:
    void SetUp() override
    {
        ChatEngineTest::SetUp();
        server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
        router = std::make_unique<SessionListController>();
        router->projectId = QStringLiteral("p-1");
        WebsocketClient::instance();
        ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
        router->sktOnAny();
    }

    // Wraps an event as the server does, with project and session beside its own fields. The
    // session decides whether the engine takes the event, so a test passes another one to play a
    // foreign chat.
    void push(const Json& event, const char* session = "100001")
    {
        Json data = event;
        data["project_id"] = "p-1";
        data["project_p_id"] = session;
        server.socket().send(QStringLiteral("thread_chat_or_expert"), Json{{"data", data}});
    }

    std::unique_ptr<SessionListController> router;
};

TEST_F(SocketReplies, ApplyTheirOwnSessionOnlyAndReplaceTheAnswer)
{
    engine->input = QStringLiteral("新问题");
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kSocketPath)[0].json()["log_index"], -1);
    EXPECT_TRUE(engine->isWaiting());

    QSignalSpy changes(engine.get(), &ChatEngine::changed);
    const auto before = engine->messages().all();
    // The foreign event goes first on the same connection. When the think event has made its one
    // change, the foreign one has already gone by without causing any.
    push(streamAnswer("别的会话"), "999");
    push({{"event", "think"}, {"data", {{"think", "想"}}}});
    ASSERT_TRUE(waitUntil([&] { return changes.size() == 1; }));
    // The signal names the card by its index in the list and the view inside it, so a listener can
    // refresh only that part.
    EXPECT_EQ(changes[0][0].toStringList(), (QStringList{"chatCardItem3", "TextPreviewView"}));
    EXPECT_EQ(engine->messages().item(3).content["think"], "想");

    push(Json{{"event", "message"}, {"role", "user"}, {"id", 100004}, {"answer_type", 1}, {"ex", "[]"},
        {"path", "100001_100002_100004"}, {"level_ids", ""}, {"data", {{"content", "新问题"}}}});
    push(Json{{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"answer_type", 1}, {"path", "p"},
        {"level_ids", ""}, {"data", {{"content", "完整的回答"}}}});
    // The end event brings the final text, here with a full stop the message did not have. The
    // dump below holds that text alone: the earlier think entry is gone too, as socket content is
    // replaced and not added to.
    push({{"event", "end"}, {"data", {{"content", "完整的回答。"}}}});
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(2).answer_type, 1);
    EXPECT_EQ(engine->messages().item(3).content.dump(), R"({"content":"完整的回答。"})");
    EXPECT_EQ(engine->messages().item(3).id, QStringLiteral("100005"));
}

TEST_F(SocketReplies, ARegenerationSendsItsIndexAndFatherUpdatesTheParent)
{
    // Index 1 is the old answer. Its id goes out as retry_id, and the question before it is sent
    // again as inp. The answer becomes a placeholder in place, so the list keeps its two messages.
    await(engine->sendMsg(SendMode::Remake, SendArgs{{}, 1}));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    const Json body = server.requestsTo(kSocketPath)[0].json();
    EXPECT_EQ(body["retry_id"], "100003");
    EXPECT_EQ(body["log_index"], 1);
    EXPECT_EQ(body["inp"], "旧问题");
    ASSERT_EQ(engine->messages().size(), 2);
    EXPECT_EQ(engine->messages().item(1).content.dump(), R"({"content":"思考中","commentary":""})");

    // log_index names the answer, and the new level_ids go to the question before it, at index 0.
    // No answer text came before this event, so the placeholder turns into the no-response text.
    push({{"event", "father"}, {"log_index", 1}, {"level_ids", "100003_100009_100010"}});
    ASSERT_TRUE(waitUntil([&] { return engine->messages().item(0).level_ids == "100003_100009_100010"; }));
    EXPECT_EQ(engine->messages().item(1).content["content"], "未得到程序响应，请重新生成");
}

// The server stops while the answer is awaited over the socket: the answer that came stays, marked
// cut by the network error, and once the server is back the next send goes out.
TEST_F(SocketReplies, ADroppedSocketEndsTheWaitingAnswerAndTheNextSendGoesOut)
{
    Global::init(storage.filePath(QStringLiteral("preferences.db")));
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    push(streamAnswer("一半"));
    // The piece must be in the list before the server stops, or there would be no text to keep.
    ASSERT_TRUE(waitUntil([&] { return !engine->isWaiting(); }));

    // Read while the server still listens, so that it can come back on the port the client
    // reconnects to.
    const quint16 port = server.port();
    server.stop();
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(3).content["content"], "一半");
    EXPECT_EQ(engine->messages().item(3).content["cut"], "流错误：网络连接失败，请检查网络");

    ASSERT_TRUE(server.listen(port));
    // The client reconnects by itself after a pause, hence the longer wait.
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }, 10000));
    engine->input = QStringLiteral("再问");
    await(engine->sendMsg(SendMode::Normal));
    EXPECT_NE(toastText(), QStringLiteral("思考中，请等待..."));
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 2; }));
}

// The socket dropped and its reconnection is refused: a question sent meanwhile waits for its
// answer's first frame no longer than kFirstFrameWait, then shows its failure and a resend; the
// chat takes the next question once the socket is back.
TEST_F(SocketReplies, AQuestionSentWhileTheSocketIsDownFailsAfterItsWait)
{
    Global::init(storage.filePath(QStringLiteral("preferences.db"))); // the socket's status reaches the bus
    MessageList list(*engine);
    // The refusal is in place before the connections are closed; in the other order the client
    // could be back before the question is sent.
    server.answer("GET", devserver::SocketHub::kPath, Reply::status(503));
    server.socket().closeAll();
    ASSERT_TRUE(waitUntil([] { return !WebsocketClient::instance().isOpen(); }));
    {
        // Created before the send, so that the wait for the first frame runs on the manual clock.
        // The block ends before the reconnection, which runs in real time.
        ManualTimers timers;
        engine->input = QStringLiteral("断线时的问题");
        await(engine->sendMsg(SendMode::Normal));
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
        // Checks both sides of the limit: one millisecond before it the engine still waits, and at
        // the limit itself the answer fails.
        timers.advance(ChatEngine::kFirstFrameWait - 1ms);
        EXPECT_TRUE(engine->isAnswering());
        timers.advance(1ms);
    }
    // Cards 0 and 1 are the history, 2 is the new question with its resend button, and 3 is the
    // failed answer.
    ASSERT_EQ(list.cardCount(), 4);
    const auto* answer = list.card(3)->findChild<AnswerBody*>();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->answer(), QStringLiteral("流错误：网络连接超时，请检查网络"));
    const auto* resend = list.card(2)->findChild<QPushButton*>(QStringLiteral("resendQuestion"));
    ASSERT_NE(resend, nullptr);
    EXPECT_EQ(resend->text(), QStringLiteral("重新发送"));

    // Without this route the handshake is accepted again and the socket can open.
    server.removeRoute("GET", devserver::SocketHub::kPath);
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }, 10000));
    engine->input = QStringLiteral("再问");
    await(engine->sendMsg(SendMode::Normal));
    EXPECT_NE(toastText(), QStringLiteral("思考中，请等待..."));
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 2; }));
    EXPECT_EQ(server.requestsTo(kSocketPath)[1].json()["inp"], "再问");
}

TEST_F(SocketReplies, ARefusedRequestEndsWithItsReasonAndAReplacedListIsNeverTouched)
{
    server.answer("POST", kSocketPath, Reply::failure(7, "额度不足"));
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitForReplyEnd());
    EXPECT_EQ(engine->messages().item(3).content.dump(), R"({"content":"错误：额度不足","type":"error"})");

    server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
    engine->setMessages(history());
    engine->input = QStringLiteral("问");
    await(engine->sendMsg(SendMode::Normal));
    // The refused request above was the first, so this send is the second.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 2; }));
    engine->setMessages(history()); // a branch switch while the answer is on its way
    // Made after the list was replaced, so it counts only what the late events might change.
    QSignalSpy changes(engine.get(), &ChatEngine::changed);
    int relayed = 0;
    QObject listener;
    // Counts the events the router passes on. Once both late ones have been relayed, the empty
    // change count means they were ignored, not that they have yet to arrive.
    eventBus().on(&listener, [&](const BusModel& message) { relayed += message.name == "onThreadChatOrExpert"; });
    push(streamAnswer("迟到的回答"));
    push({{"event", "end"}, {"data", {{"content", "迟到"}}}});
    ASSERT_TRUE(waitUntil([&] { return relayed == 2; }));
    ASSERT_EQ(engine->messages().size(), 2);
    EXPECT_EQ(engine->messages().item(1).content["content"], "旧回答");
    EXPECT_EQ(changes.size(), 0);
}

} // namespace

namespace {

class AutoFilter : public ChatEngineTest {
protected:
    void SetUp() override
    {
        ChatEngineTest::SetUp();
        ChatEngineConfig config = workspaceChatConfig();
        config.preSendCheck = autoFilterCheck({1, [this] { return showAutoFilterConfirm(&window); }});
        // The check is part of the configuration handed over at construction, so the base
        // fixture's engine is replaced by a new one.
        engine = makeEngine(std::move(config));
        engine->autoFilter = 1;
        window.resize(800, 600);
        window.show();
        // Records each filter event as name=data, with nothing after the sign when there is no
        // data, so that order and content can be compared in one list.
        eventBus().on(&listener, [this](const BusModel& message) {
            if (message.name->endsWith(QLatin1String("AutoFilter")))
                events << *message.name + QLatin1Char('=') + message.data.value_or(QString());
        });
    }

    QWidget window;
    QObject listener;
    QStringList events;
};

TEST_F(AutoFilter, AnnouncesItselfAndSendsOnlyAfterTheUserConfirms)
{
    server.answer("POST", "/im-p/api/v1/project/p/auto_filter", Reply::envelope(Json{{"files", Json::array({7})}}));
    server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
    engine->input = QStringLiteral("写一份报告");
    bool sent = false;
    // Named: the coroutine reads its captures from the closure, which must outlive it.
    const auto send = [&]() -> QCoro::Task<void> {
        co_await engine->sendMsg(SendMode::Normal);
        sent = true;
    };
    // Not awaited: the send stops at the confirmation, and the test has to go on running to find
    // the card and click it. The task starts at once and is kept in a variable until the send is
    // done.
    auto sending = send();
    QWidget* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = window.findChild<QWidget*>("autoFilterConfirm")) != nullptr; }));
    EXPECT_TRUE(engine->isAutoFiltering());
    EXPECT_EQ(engine->messages().size(), 2); // nothing appended while the user decides
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts.first(), QStringLiteral("系统提示"));
    // The filter runs before the question joins the list, so path is still that of the old answer.
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/p/auto_filter")[0].json().dump(),
        R"({"project_id":"p-1","inp":"写一份报告","path":"100001_100002_100003","type":1,"ex":"[]"})");

    auto* button = card->findChild<QPushButton*>();
    ASSERT_EQ(button->text(), QStringLiteral("开始撰写"));
    // The click answers the confirmation; only then does the send go on, clear the filtering state
    // and append the question with its placeholder.
    button->click();
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    EXPECT_FALSE(engine->isAutoFiltering());
    EXPECT_EQ(engine->messages().size(), 4);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    // The end event carries the filter's reply as JSON text.
    EXPECT_EQ(events, (QStringList{"openAutoFilter=open", "startAutoFilter=start", R"(endAutoFilter={"files":[7]})"}));
}

TEST_F(AutoFilter, ARefusedFilterStopsARegenerationBeforeTheListIsCut)
{
    server.answer("POST", "/im-p/api/v1/project/p/auto_filter", Reply::failure(3, "无可用资料"));
    const auto before = engine->messages().all();
    // A regeneration would put a placeholder over the old answer. The filter is asked first, so
    // its refusal leaves the list as it was and only shows the reason.
    await(engine->sendMsg(SendMode::Remake, SendArgs{{}, 1}));
    EXPECT_EQ(engine->messages().all(), before);
    EXPECT_EQ(toastText(), QStringLiteral("无可用资料"));
    EXPECT_FALSE(engine->isAnswering());
    EXPECT_TRUE(server.requestsTo(kSocketPath).isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return events.size() == 2; }));
    testing_support::deliverQueued(); // the send has ended: an end event would be queued by now
    EXPECT_EQ(events, (QStringList{"openAutoFilter=open", "startAutoFilter=start"})); // no end without a match
}

} // namespace
