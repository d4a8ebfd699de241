// The project-creation chat against the stand-in server's workflow service: the greeting, texts
// handed over by a conversation or the bus, the creation and what follows it, error events, the
// emoji insertion and the board's reload on leaving.
#include "components/workflow_chat/typing_indicator.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "pages/create_task/create_task_logic.h"
#include "pages/create_task/create_task_page.h"
#include "pages/home_project/home_project_controller.h"
#include "tasks_fixture.h"
#include "utils/event_bus.h"

#include <QLineEdit>

namespace {

const QString kChat = QString::fromLatin1(WorkflowChat::kChatPath);
const QString kParameters = QStringLiteral("/workflow/v1/parameters");
const QString kBoard = QStringLiteral("/im-p/api/v1/project/list");

// Pieces with the same message id belong to one answer, so a test decides through the id whether
// its text grows an answer or begins another. The conversation id is fixed at "c1", which the
// error test expects back in its second question.
QByteArray pieceEvent(const char* id, const std::string& text)
{
    return devserver::streamEvent(
        {{"event", "message"}, {"conversation_id", "c1"}, {"message_id", id}, {"answer", text}});
}

} // namespace

class CreateTaskTest : public TasksTest {
protected:
    // Returns once the first message is in the list, and sets logic on the way, so a test calls
    // this before it touches logic. The check is an EXPECT because gtest's ASSERT macros need a
    // function returning void; after a timeout the test therefore goes on.
    CreateTaskPage* openChat(const RouteArguments& arguments = {})
    {
        auto* page = open<CreateTaskPage>(QStringLiteral("/create_task"), arguments);
        logic = page->logic();
        EXPECT_TRUE(waitUntil([&] { return !logic->chat()->messages().isEmpty(); }));
        return page;
    }

    // Meant to be called right after sendMsg(), which must have turned loading on before it
    // returns. Otherwise the wait would end at once, before there is a reply to look at.
    bool answered()
    {
        return waitUntil([&] { return !logic->chat()->isLoading(); });
    }

    Create_taskLogic* logic = nullptr;
};

TEST_F(CreateTaskTest, OpensWithTheGreetingAndItsKeyInTheHeaders)
{
    CreateTaskPage* page = openChat();
    // The wait in openChat() accepts a list of any length above zero, so the exact size is checked
    // here.
    ASSERT_EQ(logic->chat()->messages().size(), 1);
    EXPECT_EQ(logic->chat()->messages().first(),
        (WorkflowRecord{"system", "1", "你好，我是项目创建助手。说说项目的名称和目标，我来帮你创建。"}));
    EXPECT_EQ(logic->chat()->suggestedQuestions, (QStringList{"园区能耗监测平台二期", "创建项目：新品发布会筹备"}));
    EXPECT_TRUE(logic->chat()->input().isEmpty());
    // The greeting must not cost a question: opening the page without a text leaves the chat path
    // untouched.
    EXPECT_TRUE(server.requestsTo(kChat).isEmpty());
    const devserver::RecordedRequest parameters = server.requestsTo(kParameters).first();
    EXPECT_EQ(parameters.query.query(), QStringLiteral("user=10001"));
    // Both lists are walked with one index, so a header added to one needs its value at the same
    // place in the other. The user's token travels in Authorization, the workflow's key in Token
    // with "Bearer " before it.
    const QList<QByteArray> names{"Content-Type", "Accept", "Authorization", "Token", "open-id"};
    const QList<QByteArray> values{"application/json", "text/event-stream", devserver::demo::kToken,
        "Bearer demo-workflow-create_project", devserver::demo::kOpenId};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(parameters.header(names[i]), values[i]) << names[i].constData();
    // The list widget may follow the message data with a delay, so its row is waited for although
    // the message is already there.
    EXPECT_TRUE(waitUntil([&] { return page->messageList()->rows().size() == 1; }));
}

TEST_F(CreateTaskTest, ATextFromAConversationIsSentAtOnceAndTheProjectIsCreated)
{
    // The day's log may already hold lines of other tests. Its length is noted before the page
    // opens, and later just the bytes after that point are searched.
    const QByteArray logBefore = todaysLog();
    openChat({{"previous", "ai_chat"}, {"content", "创建项目：新品发布会筹备"}});
    ASSERT_TRUE(received(kChat, 1));
    // The whole body is compared, so an additional field fails too: a first question carries no
    // conversation_id.
    EXPECT_EQ(server.requestsTo(kChat).first().json(),
        (Json{{"user", "10001"}, {"query", "创建项目：新品发布会筹备"}, {"response_mode", "streaming"},
            {"inputs", {{"man_list", ""}}}, {"files", Json::array()}}));
    EXPECT_EQ(server.requestsTo(kChat).first().header("Token"), "Bearer demo-workflow-create_project");

    // The piece naming the project is never shown: its answer goes and the dialog opens.
    auto* dialog = shown<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->cancelButton());
    ASSERT_TRUE(answered());
    // Two messages remain, the greeting and the question.
    EXPECT_EQ(logic->chat()->messages().size(), 2);
    EXPECT_EQ(logic->chat()->messages().last().role, QStringLiteral("user"));
    const QByteArray written = todaysLog().mid(logBefore.size());
    // The log gives the question's length, 4 + 1 + 7 = 12 characters with the full-width colon
    // counted, but neither its text nor the workflow key.
    EXPECT_TRUE(written.contains("发送问题: 12 个字符"));
    EXPECT_FALSE(written.contains("\"query\":\"创建项目"));
    EXPECT_FALSE(written.contains("demo-workflow-create_project"));

    dialog->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == QStringLiteral("/base"); }));
    auto* board = Registry::instance().find<HomeProjectController>();
    ASSERT_TRUE(board);
    // The board gets its rows from a later answer, so the new project is looked for again on each
    // poll.
    EXPECT_TRUE(waitUntil([&] {
        const auto& rows = board->projectModal.data;
        return std::any_of(
            rows.cbegin(), rows.cend(), [](const ProjectDatum& row) { return row.name == "新品发布会筹备"; });
    }));
}

// A question asked before the chat's key came (at once on opening, on a slow answer) waits for it
// and goes with it: without its key the service answers 401, which signs the user out.
TEST_F(CreateTaskTest, AQuestionAskedBeforeTheKeyCameWaitsForIt)
{
    const QString key = QStringLiteral("/im-p/api/v1/workflow_key/get_by_id");
    // Has to come before the page opens, because opening is what asks for the key. Once received()
    // succeeds, the request is out and its answer is still held back.
    server.hold(key);
    // openChat() is avoided here: it waits for the first message, while the parameters request
    // goes out with the very key that is being held.
    logic = open<CreateTaskPage>(QStringLiteral("/create_task"))->logic();
    ASSERT_TRUE(received(key, 1));
    logic->chat()->input.set(QStringLiteral("帮我规划一下新品发布会"));
    logic->chat()->sendMsg();
    EXPECT_TRUE(logic->chat()->isLoading());

    server.release(key);
    ASSERT_TRUE(received(kChat, 1));
    EXPECT_EQ(server.requestsTo(kChat).first().header("Token"), "Bearer demo-workflow-create_project");
    EXPECT_EQ(server.requestsTo(kChat).first().json().value("query", ""), "帮我规划一下新品发布会");
    ASSERT_TRUE(answered());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/create_task"));
    // A missing entry and a stored JSON null both count as signed out.
    const auto signedIn = LoacalStorage::instance().getJSON(QStringLiteral("user_token"));
    EXPECT_TRUE(signedIn && !signedIn->is_null()) << "signed out";
}

TEST_F(CreateTaskTest, OnlyTheFirstCreationPieceOfAReplyCounts)
{
    openChat();
    // Three events: text for m1, the project's mark for m1, and the same mark again under m2. The
    // first mark removes the m1 answer and opens the dialog; the second must do nothing more.
    server.answer("POST", kChat,
        devserver::Reply::stream({pieceEvent("m1", "正在创建"), pieceEvent("m1", R"({"project_id":"9"})"),
            pieceEvent("m2", R"({"project_id":"9"})")}));
    logic->chat()->input.set(QStringLiteral("创建一个项目"));
    logic->chat()->sendMsg();
    ASSERT_TRUE(answered());
    // The question stays; the answer that grew to "正在创建" went with the first marked piece.
    EXPECT_EQ(logic->chat()->messages().size(), 2);
    EXPECT_EQ(logic->chat()->messages().last(), (WorkflowRecord{"user", "1", "创建一个项目"}));
    ASSERT_TRUE(shown<ConfirmDialog>());
    // Counting the widgets and the "confirm" entries of the route stack also finds a second dialog
    // hidden beneath the first.
    EXPECT_EQ(window.findChildren<ConfirmDialog*>().size(), 1);
    EXPECT_EQ(Router::instance().stack().count(QStringLiteral("confirm")), 1);
}

TEST_F(CreateTaskTest, ErrorEventsShowTheirMessageAndTheConversationGoesOn)
{
    openChat();
    // The error arrives after m1 has begun, so its message takes the place of "好的" in that record,
    // without the "Run failed: " prefix.
    server.answer("POST", kChat,
        devserver::Reply::stream({pieceEvent("m1", "好的"),
            devserver::streamEvent({{"event", "error"}, {"message", "Run failed: 余额不足"}})}));
    logic->chat()->input.set(QStringLiteral("第一问"));
    logic->chat()->sendMsg();
    ASSERT_TRUE(answered());
    EXPECT_EQ(logic->chat()->messages().last(), (WorkflowRecord{"system", "m1", "余额不足"}));
    // An error with no message and no piece before it gets a record of its own, with id "0" and
    // the fallback text.
    server.answer("POST", kChat, devserver::Reply::stream({devserver::streamEvent({{"event", "error"}})}));
    logic->chat()->input.set(QStringLiteral("第二问"));
    logic->chat()->sendMsg();
    ASSERT_TRUE(answered());
    EXPECT_EQ(logic->chat()->messages().last(), (WorkflowRecord{"system", "0", "处理错误"}));
    // The id learned from the first stream outlives both errors.
    EXPECT_EQ(server.requestsTo(kChat).last().json().value("conversation_id", ""), "c1");
}

TEST_F(CreateTaskTest, WhileAnsweringTheInputIsOffAndTypingDotsStandUnderTheAnswer)
{
    CreateTaskPage* page = openChat();
    // The stream stays open after its one piece, which keeps the chat in the answering state for
    // the checks below.
    server.answer("POST", kChat, devserver::Reply::stream({pieceEvent("m1", "收到")}).withKeepOpen());
    logic->chat()->input.set(QStringLiteral("问一下"));
    logic->chat()->sendMsg();
    EXPECT_TRUE(waitUntil([&] { return logic->chat()->messages().last().content == QStringLiteral("收到"); }));
    QLineEdit* field = page->inputRow()->field();
    EXPECT_TRUE(waitUntil([&] { return field->placeholderText() == QStringLiteral("回答中..."); }))
        << field->placeholderText().toStdString();
    EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(page->inputRow()->progress()->isVisibleTo(page));
    // Rows are addressed by message index, so the last message gives the row of the running
    // answer.
    AnswerRow* answer = page->messageList()->answerRow(int(logic->chat()->messages().size() - 1));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(qobject_cast<TypingIndicator*>(answer->below()));
    // The stream will not end by itself, so the test ends the reply.
    logic->chat()->abortReply();
}

TEST_F(CreateTaskTest, HandedOverTextsAndEmojisLandInTheInput)
{
    openChat();
    // The second value names the page the text is meant for. Both line breaks are dropped on the
    // way into the input.
    eventBus().fire(BusModel2{QStringLiteral("第一行\n第二行\n"), QStringLiteral("create_task")});
    EXPECT_TRUE(waitUntil([&] { return logic->chat()->input() == QStringLiteral("第一行第二行"); }));
    eventBus().fire(BusModel2{QStringLiteral("别处"), QStringLiteral("ai_chat")});
    // Nothing is expected to happen, so there is no condition to wait for; pending events are run
    // once before the input is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(logic->chat()->input(), QStringLiteral("第一行第二行"));

    // Positions 1 to 3 cover "一行", which the emoji replaces. The cursor then stands at 1 + 2 = 3.
    logic->selectionStart = 1;
    logic->selectionEnd = 3;
    logic->onEmojiSelected(QStringLiteral("Smileys"), QStringLiteral("😀"));
    EXPECT_EQ(logic->chat()->input(), QStringLiteral("第😀第二行"));
    EXPECT_EQ(logic->selectionStart, 3); // after the two UTF-16 units of the emoji
    // With -1 for both ends there is no selection, and the emoji goes to the end of the text.
    logic->selectionStart = logic->selectionEnd = -1;
    logic->onEmojiSelected(QStringLiteral("Smileys"), QStringLiteral("👍"));
    EXPECT_EQ(logic->chat()->input(), QStringLiteral("第😀第二行👍"));
}

TEST_F(CreateTaskTest, LeavingReloadsTheBoard)
{
    openChat();
    // The board may have loaded earlier, so the reload is proved by one request more than before,
    // not by a fixed number.
    const int before = int(server.requestsTo(kBoard).size());
    Router::instance().back();
    // Checked without a wait: the logic has to be out of the registry when back() returns, and the
    // test's own pointer is not to be used from here on.
    EXPECT_FALSE(Registry::instance().find<Create_taskLogic>());
    EXPECT_TRUE(received(kBoard, before + 1));
}
