// Questions whose send fails stay: in every kind of chat, ten failed questions in a row all stay
// shown with their text and a resend that asks the same text again; a question without an answer
// is kept in the local store and comes back with a new engine (the client started again); the
// card shows the failure and the cut answer.
#include "chat_engine_fixture.h"

#include "common/config/network_limits.h"
#include "components/chat/answer_body.h"
#include "components/chat/message_card.h"
#include "components/chat_engine/unsent_questions.h"
#include "components/eic/chat/eic_chat_config.h"
#include "devserver/stream_feed.h"
#include "global.h"
#include "pages/project_excel/sheet_chat_config.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

constexpr int kFailedInARow = 10;

Json answerPiece(const char* text)
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100002_100003_100005"},
        {"level_ids", ""}, {"data", {{"content", text}}}};
}

struct ChatKind {
    const char* name;
    std::function<ChatEngineConfig()> config;
    bool socket; // the answer comes over the socket (a refused POST fails it)
    const char* textKey; // the request's key of the question
};

void PrintTo(const ChatKind& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<ChatKind> kChatKinds{
    {"WorkspaceStreamed", workspaceChatConfig, false, "inp"},
    {"WorkspaceSocket", workspaceChatConfig, true, "inp"},
    {"Spreadsheet", sheetChatConfig, false, "content"},
    {"Panel", eic_chat::config, false, "inp"},
};

class FailedQuestions : public ChatEngineTest, public ::testing::WithParamInterface<ChatKind> {
protected:
    QString path() const { return GetParam().socket ? kSocketPath : engine->config().streamPath; }
    // A resent question goes out as a typed one (the workspace: over the socket).
    bool resentOverSocket() const { return GetParam().socket || isWorkspace(); }
    QString resendPath() const { return resentOverSocket() ? kSocketPath : engine->config().streamPath; }
    bool isWorkspace() const { return engine->config().storage == MessageStore::Storage::Typed; }

    // Sends `text`; the server answers the request as `reply` says, and the reply ends.
    void send(const QString& text, Reply reply)
    {
        server.answer("POST", path(), std::move(reply));
        engine->input = text;
        // The workspace streams only with an analysis text.
        const bool analysis = !GetParam().socket && isWorkspace();
        await(engine->sendMsg(SendMode::Normal, analysis ? SendArgs{text, -1} : SendArgs{}));
        ASSERT_TRUE(waitForReplyEnd());
    }

    // A refused request, or (streams) a body that ends with no answer at all.
    Reply failure(int n) const
    {
        if (GetParam().socket)
            return Reply::failure(7, "额度不足");
        return n % 2 == 0 ? Reply::status(502) : Reply::stream({});
    }

    QString unsentKey() const
    {
        return unsent_questions::key(engine->config().streamPath, engine->projectId, engine->sessionId);
    }
};

TEST_P(FailedQuestions, AllStayWithTheirTextAndOnePressSendsTheSameTextAgain)
{
    engine = makeEngine(GetParam().config());
    const int before = engine->messages().size();
    for (int n = 1; n <= kFailedInARow; ++n)
        send(QStringLiteral("问题%1").arg(n), failure(n));

    ASSERT_EQ(engine->messages().size(), before + 2 * kFailedInARow);
    for (int n = 1; n <= kFailedInARow; ++n) {
        const int question = before + 2 * (n - 1);
        SCOPED_TRACE(n);
        EXPECT_EQ(engine->messages().at(question)["content"]["content"], QStringLiteral("问题%1").arg(n).toStdString());
        EXPECT_TRUE(engine->sendFailed(question));
    }
    // Each went out from the last message the server keeps.
    for (const auto& request : server.requestsTo(path()))
        EXPECT_EQ(request.json()["pid"], "100003");
    EXPECT_EQ(unsent_questions::load(unsentKey()).size(), size_t(kFailedInARow));

    // The third again: the same text goes out, the exchange moves to the end and is answered.
    server.clearRequests();
    const int third = before + 4;
    server.answer("POST", resendPath(),
        resentOverSocket() ? Reply::envelope(std::nullopt)
                           : Reply::stream({devserver::streamEvent(answerPiece("答"))}));
    engine->input = QStringLiteral("正在写的");
    await(engine->resendQuestion(third));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(resendPath()).size() == 1; }));
    const Json body = server.requestsTo(resendPath())[0].json();
    EXPECT_EQ(body[GetParam().textKey], "问题3");
    EXPECT_EQ(body["pid"], "100003");
    if (resentOverSocket()) {
        Json event = answerPiece("答");
        event["project_p_id"] = "100001";
        engine->applySocketData(Json{{"data", event}});
    }
    ASSERT_TRUE(waitUntil([&] { return engine->messages().item(engine->messages().size() - 1).id == "100005"; }));
    const int last = engine->messages().size() - 2;
    EXPECT_EQ(engine->messages().size(), before + 2 * kFailedInARow);
    EXPECT_EQ(engine->messages().at(last)["content"]["content"], "问题3");
    EXPECT_FALSE(engine->sendFailed(last));
    EXPECT_EQ(engine->messages().at(third)["content"]["content"], "问题4");
    EXPECT_EQ(engine->input, QStringLiteral("正在写的")); // what the user is writing stays
    EXPECT_EQ(unsent_questions::load(unsentKey()).size(), size_t(kFailedInARow - 1));
}

// A body that closes cleanly halfway, without its "end": what came stays, marked cut, as after a
// broken connection; the same body with its "end" is a whole answer.
TEST_P(FailedQuestions, AnAnswerWhoseBodyClosesBeforeItsEndIsMarkedCut)
{
    if (GetParam().socket)
        GTEST_SKIP() << "a socket answer has no body";
    engine = makeEngine(GetParam().config());
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "with its end" : "without its end");
        QList<QByteArray> events{devserver::streamEvent(answerPiece("一半"))};
        if (ended)
            events << devserver::streamEvent(Json{{"event", "end"}, {"data", {{"content", "一半"}}}});
        send(QStringLiteral("问"), Reply::stream(events));
        const int answer = engine->messages().size() - 1;
        MessageCard card(*engine, answer, {});
        const auto* body = card.findChild<AnswerBody*>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->answer(), QStringLiteral("一半"));
        const auto* mark = card.findChild<QLabel*>(QStringLiteral("answerCut"));
        if (ended) {
            EXPECT_EQ(mark, nullptr);
        } else {
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->text(), QStringLiteral("⚠ 回答不完整：流错误：连接在回答结束前关闭"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedQuestions, ::testing::ValuesIn(kChatKinds),
    [](const auto& info) { return std::string(info.param.name); });

// The client dies while a question waits for its answer (the engine goes with it): the next
// engine of the conversation shows it again after the history, marked unsent, and sends it.
TEST_F(ChatEngineTest, AQuestionWithoutAnAnswerComesBackWithTheNextEngine)
{
    server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", Json(history())}}));
    server.answer("POST", kStreamPath, Reply::status(502));
    engine->input = QStringLiteral("失败的问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("失败的问题"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    server.answer("POST", kStreamPath, Reply::stream({}).withKeepOpen());
    engine->input = QStringLiteral("发送中的问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("发送中的问题"), -1}));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kStreamPath).size() == 2; }));
    engine.reset();

    engine = makeEngine(workspaceChatConfig());
    await(engine->getHistoryList());
    ASSERT_EQ(engine->messages().size(), 6);
    const char* texts[] = {"失败的问题", "发送中的问题"};
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(engine->messages().item(2 + 2 * n).content["content"], texts[n]);
        EXPECT_TRUE(engine->sendFailed(2 + 2 * n));
        EXPECT_EQ(engine->messages().item(3 + 2 * n).content["content"], ChatEngine::kUnsentAnswerText.toStdString());
    }

    server.clearRequests();
    server.answer("POST", kSocketPath, Reply::envelope(std::nullopt));
    await(engine->resendQuestion(4));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSocketPath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kSocketPath)[0].json()["inp"], "发送中的问题");
}

// Two equal questions that failed are two entries, and they are the account's: another account
// signed in on the same client sees none of them.
TEST_F(ChatEngineTest, TwoEqualFailedQuestionsComeBackAsTwoForTheirAccountOnly)
{
    server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", Json(history())}}));
    server.answer("POST", kStreamPath, Reply::status(502));
    for (int n = 0; n < 2; ++n) {
        engine->input = QStringLiteral("同一个问题");
        await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("同一个问题"), -1}));
        ASSERT_TRUE(waitForReplyEnd());
    }
    const auto shownAfterRestart = [&] {
        engine = makeEngine(workspaceChatConfig());
        await(engine->getHistoryList());
        QStringList failed;
        for (int i = 0; i < engine->messages().size(); ++i)
            if (engine->sendFailed(i))
                failed << QString::fromStdString(engine->messages().item(i).content.value("content", ""));
        return failed;
    };
    EXPECT_EQ(shownAfterRestart(), (QStringList{QStringLiteral("同一个问题"), QStringLiteral("同一个问题")}));
    Global::token->userId = QStringLiteral("8");
    EXPECT_EQ(shownAfterRestart(), QStringList());
    Global::token->userId = QStringLiteral("7");
    EXPECT_EQ(shownAfterRestart().size(), 2);
}

// The server records a question before it streams the answer: a client that died before the first
// piece finds it in the history and shows it once. A failed question whose text an older answered
// one has is no such question: it comes back.
TEST_F(ChatEngineTest, AKeptQuestionTheHistoryHoldsShowsOnce)
{
    Json recorded = Json(history());
    recorded.push_back(Json{{"id", "100010"}, {"role", "user"}, {"content", {{"content", "记下的问题"}}}, {"ex", "[]"},
        {"path", "100001_100002_100003_100010"}, {"pid", "100003"}, {"level_ids", "100011"}});
    recorded.push_back(Json{{"id", "100011"}, {"role", "assistant"}, {"content", {{"content", "记下的回答"}}},
        {"path", "100001_100002_100003_100010_100011"}, {"pid", "100010"}});
    server.answer("POST", kStreamPath, Reply::status(502));
    engine->input = QStringLiteral("旧问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("旧问题"), -1}));
    ASSERT_TRUE(waitForReplyEnd());
    server.answer("POST", kStreamPath, Reply::stream({}).withKeepOpen());
    engine->input = QStringLiteral("记下的问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("记下的问题"), -1}));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kStreamPath).size() == 2; }));
    engine.reset();

    server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", recorded}}));
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        engine = makeEngine(workspaceChatConfig());
        await(engine->getHistoryList());
        QStringList questions;
        for (int i = 0; i < engine->messages().size(); ++i)
            if (engine->messages().at(i).value("role", "") == "user")
                questions << QString::fromStdString(engine->messages().item(i).content.value("content", ""));
        EXPECT_EQ(
            questions, (QStringList{QStringLiteral("旧问题"), QStringLiteral("记下的问题"), QStringLiteral("旧问题")}));
        EXPECT_TRUE(engine->sendFailed(engine->messages().size() - 2));
        EXPECT_FALSE(engine->sendFailed(2));
    }
}

// The card of a failed question shows the failure and a resend; a cut answer shows what came
// and what cut it (a body over the size limit: "返回数据过大").
TEST_F(ChatEngineTest, TheCardsShowTheFailedSendAndTheCutAnswer)
{
    NetworkLimits::current().answerBytes = 4096;
    const auto restore = qScopeGuard([] { NetworkLimits::current() = NetworkLimits{}; });
    auto feed = std::make_shared<devserver::StreamFeed>();
    server.answer("POST", kStreamPath, Reply::stream({devserver::streamEvent(answerPiece("一半"))}).withFeed(feed));
    engine->input = QStringLiteral("长的问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("长的问题"), -1}));
    ASSERT_TRUE(waitUntil([&] { return engine->messages().item(3).content.value("content", "") == "一半"; }));
    feed->write(QByteArray(8192, 'x')); // the answer grows past the limit
    ASSERT_TRUE(waitForReplyEnd());
    server.answer("POST", kStreamPath, Reply::status(502));
    engine->input = QStringLiteral("失败的问题");
    await(engine->sendMsg(SendMode::Normal, SendArgs{QStringLiteral("失败的问题"), -1}));
    ASSERT_TRUE(waitForReplyEnd());

    MessageCard cut(*engine, 3, {});
    EXPECT_EQ(engine->messages().item(3).content["content"], "一半");
    const auto* mark = cut.findChild<QLabel*>(QStringLiteral("answerCut"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("⚠ 回答不完整：流错误：返回数据过大"));
    EXPECT_EQ(cut.findChild<QWidget*>(QStringLiteral("unsentMark")), nullptr);

    MessageCard failed(*engine, 4, {});
    auto* resend = failed.findChild<QPushButton*>(QStringLiteral("resendQuestion"));
    ASSERT_NE(resend, nullptr);
    EXPECT_EQ(resend->text(), QStringLiteral("重新发送"));
    QSignalSpy asked(&failed, &MessageCard::resendRequested);
    resend->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toInt(), 4);
}

} // namespace
