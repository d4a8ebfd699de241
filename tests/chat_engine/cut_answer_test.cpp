// An answer cut by the server going down: the exchange that never got its ids stays shown and does
// not block the chat; the next send and a regeneration go out from the last message the server
// keeps.
#include "chat_engine_fixture.h"

#include "pages/project_excel/sheet_chat_config.h"
#include "pages/project_info/session_list/session_list_controller.h"

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

constexpr auto kCutQuestion = "被切断的问题";

struct CutCase {
    const char* name;
    bool socket; // the answer comes over the socket (else streamed with an analysis)
    bool echoed; // the server echoed the question (it has its id) before going down
    SendMode next; // what the user does once the server is back
    bool firstExchange; // the cut exchange was the conversation's first
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<CutCase> kCutCases{
    {"StreamBeforeTheEchoThenSend", false, false, SendMode::Normal, false},
    {"StreamAfterTheEchoThenSend", false, true, SendMode::Normal, false},
    {"StreamBeforeTheEchoThenRegenerate", false, false, SendMode::Remake, false},
    {"StreamAfterTheEchoThenRegenerate", false, true, SendMode::Remake, false},
    {"SocketBeforeTheEchoThenSend", true, false, SendMode::Normal, false},
    {"SocketAfterTheEchoThenRegenerate", true, true, SendMode::Remake, false},
    {"FirstExchangeThenSend", false, true, SendMode::Normal, true},
    {"FirstExchangeThenRegenerate", true, false, SendMode::Remake, true},
};

// The socket's "think" carries its text in an object, the stream's as it is.
Json thinkEvent(bool socket = false)
{
    return Json{{"event", "think"}, {"data", socket ? Json{{"think", "想"}} : Json("想")}};
}

Json echoEvent()
{
    return Json{{"event", "message"}, {"role", "user"}, {"id", 100004}, {"ex", "[]"},
        {"path", "100001_100002_100003_100004"}, {"level_ids", ""}, {"data", {{"content", kCutQuestion}}}};
}

class CutAnswers : public ChatEngineTest, public ::testing::WithParamInterface<CutCase> {
protected:
    void SetUp() override
    {
        ChatEngineTest::SetUp();
        Global::init(storage.filePath(QStringLiteral("preferences.db"))); // the socket's status reaches the bus
        server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
        router = std::make_unique<SessionListController>();
        router->projectId = QStringLiteral("p-1");
        WebsocketClient::instance();
        ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
        router->sktOnAny();
    }

    void push(Json event)
    {
        event["project_id"] = "p-1";
        event["project_p_id"] = "100001";
        server.socket().send(QStringLiteral("thread_chat_or_expert"), Json{{"data", event}});
    }

    // Sends the question and lets the server go down once the first events arrived.
    void cutAnswer(const CutCase& c)
    {
        engine->input = QString::fromUtf8(kCutQuestion);
        if (c.socket) {
            await(engine->sendMsg(SendMode::Normal));
            ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
            push(thinkEvent(true));
            if (c.echoed)
                push(echoEvent());
        } else {
            QList<QByteArray> events{devserver::streamEvent(thinkEvent())};
            if (c.echoed)
                events << devserver::streamEvent(echoEvent());
            server.answer("POST", kStreamPath, Reply::stream(events).withKeepOpen());
            await(engine->sendMsg(SendMode::Normal, SendArgs{QString::fromUtf8(kCutQuestion), -1}));
        }
        const int answer = engine->messages().size() - 1;
        ASSERT_TRUE(waitUntil([&] {
            return engine->messages().item(answer).content.value("think", "") == "想"
                && (!c.echoed || engine->messages().item(answer - 1).id == QStringLiteral("100004"));
        }));
        const quint16 port = server.port();
        server.stop();
        ASSERT_TRUE(waitForReplyEnd());
        ASSERT_TRUE(server.listen(port));
        server.clearRequests();
        // The next streamed answer stays open and silent: the list shows what the client sent.
        server.answer("POST", kStreamPath, Reply::stream({}).withKeepOpen());
    }

    std::unique_ptr<SessionListController> router;
};

TEST_P(CutAnswers, LeaveTheNextSendAndRegenerationFree)
{
    const CutCase& c = GetParam();
    if (c.firstExchange)
        engine->setMessages({});
    cutAnswer(c);
    const int cutAnswerIndex = engine->messages().size() - 1;

    const bool streamedNext = c.next == SendMode::Normal && !c.socket;
    if (c.next == SendMode::Normal) {
        engine->input = QStringLiteral("再问");
        await(engine->sendMsg(SendMode::Normal, streamedNext ? SendArgs{QStringLiteral("再问"), -1} : SendArgs{}));
    } else {
        await(engine->sendMsg(SendMode::Remake, SendArgs{{}, cutAnswerIndex}));
    }
    EXPECT_NE(toastText(), QStringLiteral("系统出错，请关闭当前回话并重新进入..."));
    const QString path = streamedNext ? kStreamPath : kSocketPath;
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(path).size() == 1; }));

    // The parent is the last message the server keeps; nothing is retried that was never answered.
    const Json body = server.requestsTo(path)[0].json();
    EXPECT_EQ(body["pid"], c.firstExchange ? "" : "100003");
    EXPECT_EQ(body["path"], c.firstExchange ? "0" : "100001_100002_100003");
    EXPECT_FALSE(body.contains("retry_id"));
    EXPECT_EQ(body["inp"], c.next == SendMode::Normal ? "再问" : kCutQuestion);
    if (c.socket || !streamedNext) {
        EXPECT_EQ(body["log_index"], c.next == SendMode::Normal ? -1 : cutAnswerIndex - 1);
    }

    // A new question goes after the cut exchange, which stays shown with its text; a
    // regeneration asks the cut question again in its place.
    const int kept = (c.firstExchange ? 0 : 2) + (c.next == SendMode::Normal ? 2 : 0);
    ASSERT_EQ(engine->messages().size(), kept + 2);
    if (c.next == SendMode::Normal) {
        EXPECT_EQ(engine->messages().item(kept - 2).content["content"], kCutQuestion);
        EXPECT_TRUE(engine->sendFailed(kept - 2));
    }
    EXPECT_EQ(engine->messages().item(kept).content["content"], c.next == SendMode::Normal ? "再问" : kCutQuestion);
    EXPECT_EQ(engine->messages().item(kept + 1).content["content"], "思考中");
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutAnswers, ::testing::ValuesIn(kCutCases), [](const auto& info) { return std::string(info.param.name); });

// The spreadsheet assistant keeps no parent check: after a cut its next question still hangs
// under the last answer, not under the cut placeholder's root path.
TEST_F(ChatEngineTest, ASpreadsheetQuestionAfterACutHangsUnderTheLastAnswer)
{
    constexpr auto kSheetPath = "/im-p/api/v1/project/excel/chat";
    engine = makeEngine(sheetChatConfig());
    engine->setMessages({Json{{"id", "s11"}, {"role", "user"}, {"content", {{"content", "汇总"}}}, {"path", "0_s11"}},
        Json{{"id", "s12"}, {"role", "assistant"}, {"content", {{"content", "已汇总"}}}, {"path", "0_s11_s12"},
            {"pid", "s11"}}});
    server.answer("POST", kSheetPath, Reply::stream({devserver::streamEvent(thinkEvent())}).withKeepOpen());
    engine->input = QString::fromUtf8(kCutQuestion);
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSheetPath).size() == 1; }));
    const quint16 port = server.port();
    server.stop();
    ASSERT_TRUE(waitForReplyEnd());
    ASSERT_TRUE(server.listen(port));

    engine->input = QStringLiteral("再问");
    await(engine->sendMsg(SendMode::Normal));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSheetPath).size() == 2; }));
    const Json body = server.requestsTo(kSheetPath)[1].json();
    EXPECT_EQ(body["pid"], "s12");
    EXPECT_EQ(body["path"], "0_s11_s12");
    ASSERT_EQ(engine->messages().size(), 6);
    EXPECT_EQ(engine->messages().item(2).content["content"], kCutQuestion);
    EXPECT_TRUE(engine->sendFailed(2));
}

} // namespace
