/*
 * Drives a WorkflowChat, built by a ChatHost, against the fixture's server and checks both the
 * requests it sends and the records it shows. A test usually sets a key, fills input, calls
 * sendMsg and waits with answered() before it reads the reply. The server's default answer serves
 * the plain cases, while holdChat and server.answer script the delayed, malformed or incomplete
 * ones. Log checks compare only what was appended since the test took its snapshot.
 */
#include "assistants_fixture.h"

namespace {

using devserver::Reply;

// The registry takes ownership of the host, so host and chat are borrowed pointers. SetUp has to
// call the base one itself, as gtest runs only the override.
class WorkflowChatTest : public AssistantsTest {
protected:
    void SetUp() override
    {
        AssistantsTest::SetUp();
        WorkflowChatSettings settings;
        // The project id given here has to come back in the "inputs" field of the request body
        // that the first test compares.
        settings.inputs = [] { return Json{{"project_id", "3106"}}; };
        host = Registry::instance().put(std::make_unique<ChatHost>(std::move(settings)));
        chat = host->chat;
    }

    // Only tells that loading has ended, not that an answer came: a refused request satisfies it
    // too, and so does a chat that has sent nothing. Call it after sendMsg.
    bool answered()
    {
        return waitUntil([&] { return !chat->isLoading(); });
    }

    ChatHost* host = nullptr;
    WorkflowChat* chat = nullptr;
};

TEST_F(WorkflowChatTest, SendsTheKeyInHeadersAndTheConversationFromTheSecondQuestionOn)
{
    await(chat->useKeyByCode(QStringLiteral("task_history")));
    chat->input.set(QStringLiteral("  进展如何？ "));
    chat->sendMsg();
    // sendMsg appends the question and the pending answer before it returns, so both are there
    // without a wait.
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages()[0], (WorkflowRecord{"user", "1", "  进展如何？ "}));
    EXPECT_TRUE(chat->input().isEmpty());
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    const devserver::RecordedRequest request = chatRequests().last();
    EXPECT_EQ(request.header("Token"), "Bearer demo-workflow-task_history");
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), devserver::demo::kToken);
    EXPECT_EQ(request.header("open-id"), devserver::demo::kOpenId);
    // The whole body is compared, so an extra field fails too: the first question carries no
    // conversation_id, and its spaces are sent untrimmed.
    EXPECT_EQ(request.json(),
        (Json{{"user", "10001"}, {"query", "  进展如何？ "}, {"response_mode", "streaming"},
            {"inputs", {{"project_id", "3106"}}}, {"files", Json::array()}}));
    ASSERT_TRUE(answered());
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages()[1].role, QStringLiteral("system"));
    EXPECT_TRUE(chat->messages()[1].id.startsWith(QStringLiteral("msg-")));
    EXPECT_TRUE(chat->messages()[1].content.contains(QStringLiteral("进展如何")));
    const QString conversation = chat->conversationId();
    EXPECT_FALSE(conversation.isEmpty());

    chat->input.set(QStringLiteral("下一步？"));
    chat->sendMsg();
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 2));
    EXPECT_EQ(lastChatBody().value("conversation_id", ""), conversation.toStdString());
    EXPECT_TRUE(answered());
}

TEST_F(WorkflowChatTest, BlankInputIsNotSent)
{
    chat->input.set(QStringLiteral(" \n "));
    chat->sendMsg();
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_FALSE(chat->isLoading());
    EXPECT_EQ(chat->input(), QStringLiteral(" \n "));
    // One turn of the event loop gives a request queued by mistake the chance to start.
    QCoreApplication::processEvents();
    EXPECT_TRUE(chatRequests().isEmpty());
}

TEST_F(WorkflowChatTest, ResetDropsTheReplyAndNothingOfItArrivesLater)
{
    chat->useKey(QStringLiteral("demo-workflow-optimization"));
    holdChat({answerEvent("m1", "第一段"), answerEvent("m1", "第二段")}, 5000ms);
    // A QSignalSpy records only what is emitted after its construction, so it has to exist before
    // the stream can be dropped.
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    chat->input.set(QStringLiteral("问"));
    chat->sendMsg();
    ASSERT_TRUE(waitUntil([&] { return chat->messages().last().content == QStringLiteral("第一段"); }));

    chat->reset(true);
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_FALSE(chat->isLoading());
    ASSERT_TRUE(waitUntil([&] { return dropped.size() == 1; })); // the connection is gone
    EXPECT_EQ(chat->conversationId(), QStringLiteral("c1")); // kept, as asked
}

TEST_F(WorkflowChatTest, ReaderSkipsForeignBlocksAndLogsJsonThatIsNotAnObject)
{
    chat->useKey(QStringLiteral("demo-workflow-optimization"));
    const QByteArray before = todaysLog();
    // A block split over pieces (inside a character too), foreign blocks and a last block without
    // its blank line.
    const QByteArray body = answerEvent("m1", "中文") + " data: {\"event\":\"message\",\"answer\":\"x\"}\n\n"
        + "data: not json\n\n" + "data: [1]\n\n"
        + "data: {\"event\":\"message\",\"conversation_id\":\"c1\",\"message_id\":\"m1\",\"answer\":\"完\"}";
    server.answer("POST", QString::fromLatin1(kChatPath), Reply::stream(devserver::cutAt(body, {5, 47, 49}), 1ms));
    chat->input.set(QStringLiteral("问"));
    chat->sendMsg();
    ASSERT_TRUE(answered());
    // The "x" is absent because its block begins with a space before "data:", while 完 arrives
    // although the stream ends right after it.
    EXPECT_EQ(chat->messages().last(), (WorkflowRecord{"system", "m1", "中文完"}));
    const QByteArray written = todaysLog().mid(before.size());
    EXPECT_TRUE(written.contains("JSON解析错误: "));
    EXPECT_FALSE(written.contains("not json"));
    EXPECT_TRUE(written.contains("流结束"));
}

TEST_F(WorkflowChatTest, ARefusedRequestEndsLoadingAndKeepsThePendingAnswerEmpty)
{
    const QByteArray before = todaysLog();
    chat->input.set(QStringLiteral("问")); // no key: the service refuses
    chat->sendMsg();
    ASSERT_TRUE(answered());
    // The record keeps the pending id "0" and no text. An error event inside a stream differs: it
    // writes its message into the record.
    EXPECT_EQ(chat->messages().last(), (WorkflowRecord{"system", "0", ""}));
    const QByteArray written = todaysLog().mid(before.size());
    EXPECT_TRUE(written.contains("流请求失败: "));
    EXPECT_FALSE(written.contains("Bearer")); // the headers never reach the log in clear
}

TEST_F(WorkflowChatTest, SuggestedQuestionsOrAFailureThatTheCallerSees)
{
    chat->useKey(QStringLiteral("demo-workflow-task_history"));
    await(chat->loadSuggestedQuestions());
    EXPECT_EQ(chat->suggestedQuestions.size(), 3);
    const auto parameters = server.requestsTo(QStringLiteral("/workflow/v1/parameters")).last();
    EXPECT_EQ(parameters.query.queryItemValue(QStringLiteral("user")), QStringLiteral("10001"));
    EXPECT_EQ(parameters.header("Token"), "Bearer demo-workflow-task_history");

    server.answer("GET", QStringLiteral("/workflow/v1/parameters"), Reply::json({{"opening_statement", "x"}}));
    try {
        await(chat->loadSuggestedQuestions());
        FAIL() << "a reply without suggested questions must fail";
    } catch (const ErrorEntity& error) {
        EXPECT_TRUE(error.message()->startsWith(QStringLiteral("网络请求异常: 请求失败: ")));
    }
    // The failed load leaves the three earlier questions in place.
    EXPECT_EQ(chat->suggestedQuestions.size(), 3);
}

} // namespace
