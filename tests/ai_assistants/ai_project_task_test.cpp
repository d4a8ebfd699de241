/*
 * Opens the task assistant page against the test server and checks what the user sees, what the
 * server receives and what lands in the log. Most tests begin by opening the page through the
 * fixture, which also picks up the page's controller and its chat for the test to drive directly.
 * From there a role's key travels as the bearer token of the questions and chat requests, and
 * choosing a role replaces the messages with that role's typed greeting. Network results arrive
 * later, so tests wait for a state before asserting on it, and canned server answers must be set
 * before the page opens.
 */
#include "assistants_fixture.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "manual_timers.h"
#include "pages/ai_project_task/ai_project_task_controller.h"
#include "pages/ai_project_task/ai_project_task_page.h"
#include "pages/ai_project_task/ai_project_task_role_picker.h"
#include "pages/home_project/home_project_controller.h"
#include "utils/event_bus.h"

#include <QLineEdit>
#include <QTest>

namespace {

using devserver::Reply;

constexpr auto kParametersPath = "/workflow/v1/parameters";
// The tests compare whole messages, so both welcome texts must equal the served roles' welcomes
// character for character.
constexpr auto kTaskWelcome = "你好，我是项目任务助手，可以帮你拆解任务、安排负责人。";
constexpr auto kPlanWelcome = "你好，我是进度规划师，告诉我目标，我来排出里程碑。";

// Holds borrowed pointers to the open page's controller and chat. They are null until
// openTaskAssistant() runs, and the controller leaves the registry when the page is closed, so
// neither may be used after that.
class AiProjectTaskTest : public AssistantsTest {
protected:
    // Returns while the page's requests may still be under way; a test that needs the greeting
    // uses openSettled() instead. An empty type leaves the argument out rather than passing an
    // empty string.
    AiProjectTaskPage* openTaskAssistant(const QString& type = {})
    {
        RouteArguments arguments{{"project_id", QStringLiteral("p1")}};
        if (!type.isEmpty())
            arguments.insert(QStringLiteral("type"), type);
        auto* page = open<AiProjectTaskPage>(QStringLiteral("/ai_project_task"), arguments);
        controller = Registry::instance().find<AiProjectTaskController>();
        chat = controller->chat();
        return page;
    }
    // Opened, with the first role's greeting and suggested questions in.
    AiProjectTaskPage* openSettled(const QString& type = {})
    {
        auto* page = openTaskAssistant(type);
        // The greeting and the questions come separately, so both are awaited. ASSERT macros need
        // a void function, hence EXPECT: after a timeout the test still goes on with the page.
        EXPECT_TRUE(waitUntil([&] { return chat->messages().size() == 1 && chat->suggestedQuestions.size() == 2; }))
            << "no greeting with its two questions";
        return page;
    }
    // Flattens each message to role/id/content, so one comparison covers order, count and text; a
    // pending answer with no text yet reads "system/0/".
    QStringList shown() const
    {
        QStringList out;
        for (const WorkflowRecord& record : chat->messages())
            out << record.role + QLatin1Char('/') + record.id + QLatin1Char('/') + record.content;
        return out;
    }
    // Needs at least one recorded request to the path, because last() on an empty list is invalid;
    // callers wait for the request first.
    QByteArray lastToken(const char* path) const
    {
        return server.requestsTo(QString::fromLatin1(path)).last().header("Token");
    }
    // Chips that are hidden inside the given widget are left out, so an empty result can mean
    // hidden as well as absent.
    static QList<QPushButton*> visibleChips(QWidget* in)
    {
        QList<QPushButton*> out;
        for (QPushButton* chip : in->findChildren<QPushButton*>(QStringLiteral("questionChip")))
            if (chip->isVisibleTo(in))
                out << chip;
        return out;
    }
    // A picker that exists but is hidden counts as none, so waiting for null covers a closing
    // picker whose widget is not yet deleted.
    AiProjectTaskRolePicker* picker() const
    {
        auto* shown = window.findChild<AiProjectTaskRolePicker*>();
        return shown && shown->isVisible() ? shown : nullptr;
    }

    AiProjectTaskController* controller = nullptr;
    WorkflowChat* chat = nullptr;
};

TEST_F(AiProjectTaskTest, OpensWithTheFirstRoleWholeAndAsksWithItsKey)
{
    auto* page = openSettled();
    // The helper merely records a timeout, so this stops the test before it relies on the
    // questions.
    ASSERT_EQ(chat->suggestedQuestions.size(), 2);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/workflow_key/list"))
                  .first()
                  .query.queryItemValue(QStringLiteral("key")),
        QStringLiteral("ai_project_task"));
    // The opening greeting is the welcome alone; the "@" line with the role's title appears when a
    // role is chosen.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("system/1/") + QString::fromUtf8(kTaskWelcome)});
    EXPECT_EQ(controller->roles().size(), 2);
    EXPECT_EQ(lastToken(kParametersPath), "Bearer demo-workflow-task");
    EXPECT_EQ(
        server.requestsTo(QString::fromLatin1(kParametersPath)).last().query.queryItemValue(QStringLiteral("user")),
        QStringLiteral("10001"));
    // The chips are widgets built from the questions, so they get their own wait, and another
    // below for the layout to place them.
    ASSERT_TRUE(waitUntil([&] { return visibleChips(page).size() == 2; }));
    for (QPushButton* chip : visibleChips(page)) // laid out where they show, none cut off
        EXPECT_TRUE(waitUntil([&] { return chip->parentWidget()->rect().contains(chip->geometry()); }))
            << chip->text().toStdString();

    chat->input.set(QStringLiteral("拆一下需求"));
    page->inputRow()->field()->setFocus();
    QTest::keyClick(page->inputRow()->field(), Qt::Key_Return);
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    // Compares the whole object, so an additional input would fail the test too.
    EXPECT_EQ(lastChatBody()["inputs"], (Json{{"project_id", "p1"}}));
    // The first question has no conversation to continue; the id checked further down is known
    // once the reply has come.
    EXPECT_FALSE(lastChatBody().contains("conversation_id"));
    EXPECT_EQ(lastToken(kChatPath), "Bearer demo-workflow-task");
    EXPECT_TRUE(visibleChips(page).isEmpty()); // the typing dots stand under the pending answer
    ASSERT_TRUE(waitUntil([&] { return !chat->isLoading(); }));
    // Three messages: the greeting, the question and its answer.
    EXPECT_EQ(chat->messages().size(), 3);
    EXPECT_TRUE(chat->messages().last().content.startsWith(QStringLiteral("收到：「拆一下需求」")));
    ASSERT_FALSE(chat->conversationId().isEmpty());
    // The key stays in the headers: nothing of it reaches the log.
    EXPECT_FALSE(todaysLog().contains("demo-workflow-task"));
}

TEST_F(AiProjectTaskTest, ChoosingARoleTypesItsGreetingUnitByUnitAndStartsANewConversation)
{
    openSettled();
    chat->input.set(QStringLiteral("第一问"));
    controller->sendMsg();
    // Waits for a conversation id to exist; without one, the later check that choosing a role
    // clears it would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !chat->isLoading() && !chat->conversationId().isEmpty(); }));

    // Pins the normal pace first, then shortens it so that typing two texts unit by unit takes
    // little time.
    EXPECT_EQ(controller->typingStep, 50ms);
    controller->typingStep = 1ms;
    QStringList steps;
    // Declared after steps and so destroyed before it, while the list the callback writes to still
    // exists.
    QObject probe;
    controller->watch(&probe, QStringLiteral("counter"), [&] {
        // On an empty list value(-1) yields an empty string, so the first text needs no special
        // case. Notifications that leave the text unchanged add no entry.
        if (!chat->messages().isEmpty() && steps.value(steps.size() - 1) != chat->messages().last().content)
            steps << chat->messages().last().content;
    });
    // Puts in the "@" that opens the picker, so the test can see that the choice clears it.
    chat->input.set(QStringLiteral("@"));
    await(controller->selectRole(controller->roles()[1]));
    QStringList typed;
    // Builds the expected prefixes of both texts in turn: "@进度规划师" has six units and gives "@",
    // "@进" and so on up to the full title, then the welcome starts again from its first unit.
    for (const QString& text : {QStringLiteral("@进度规划师"), QString::fromUtf8(kPlanWelcome)})
        for (qsizetype j = 1; j <= text.size(); ++j)
            typed << text.left(j);
    EXPECT_EQ(steps, typed);
    // The first greeting, the question and its answer are gone, and both new messages carry the id
    // 1.
    EXPECT_EQ(shown(),
        (QStringList{
            QStringLiteral("system/1/@进度规划师"), QStringLiteral("system/1/") + QString::fromUtf8(kPlanWelcome)}));
    EXPECT_TRUE(chat->input().isEmpty());
    EXPECT_TRUE(chat->conversationId().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return chat->suggestedQuestions.size() == 2; }));
    EXPECT_EQ(lastToken(kParametersPath), "Bearer demo-workflow-task-plan");

    chat->input.set(QStringLiteral("排个期"));
    controller->sendMsg();
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 2));
    // The chat's second request overall, yet it names no conversation, because the role change
    // started a new one.
    EXPECT_FALSE(lastChatBody().contains("conversation_id"));
    EXPECT_EQ(lastToken(kChatPath), "Bearer demo-workflow-task-plan");
}

TEST_F(AiProjectTaskTest, AGreetingIsTypedInUtf16UnitsAndAnEmptyWelcomeAddsNothing)
{
    openSettled();
    controller->typingStep = 1ms;
    QStringList steps;
    QObject probe;
    controller->watch(&probe, QStringLiteral("counter"), [&] {
        if (!chat->messages().isEmpty() && steps.value(steps.size() - 1) != chat->messages().last().content)
            steps << chat->messages().last().content;
    });
    const QString title = QStringLiteral("数据") + QString::fromUtf8("\xF0\x9F\x98\x80"); // an emoji of two units
    // With its last two fields empty the role has no welcome, so the title line is all there is to
    // type.
    await(controller->selectRole({QStringLiteral("k"), title, QString(), QString()}));
    // The title has four units, the emoji taking two, so "@" plus title makes five steps. The
    // fourth ends in the emoji's first half alone, title.at(2), and the fifth completes it.
    EXPECT_EQ(steps, (QStringList{"@", "@数", "@数据", QStringLiteral("@数据") + title.at(2), "@" + title}));
    EXPECT_EQ(shown(), QStringList{"system/1/@" + title});
}

TEST_F(AiProjectTaskTest, ANewRoleOrAQuestionCutsAGreetingStillTyping)
{
    openSettled();
    // Created after the page has settled, so opening it does not depend on time being advanced by
    // hand.
    ManualTimers time; // the typing from here on
    const auto step = controller->typingStep;
    controller->selectRole(controller->roles()[0]);
    // The first unit shows without waiting, so one step gives two units, "@任", and the two steps
    // used further down give three, "@任务".
    time.advance(step);
    ASSERT_EQ(shown(), QStringList{"system/1/@任"});
    auto choosing = controller->selectRole(controller->roles()[1]);
    time.advance(1min); // the first greeting's next step comes due on the way
    await(std::move(choosing));
    // Had the first greeting kept typing, its text would show up here among the second role's two
    // messages.
    EXPECT_EQ(shown(),
        (QStringList{
            QStringLiteral("system/1/@进度规划师"), QStringLiteral("system/1/") + QString::fromUtf8(kPlanWelcome)}));

    // A question sent while a greeting types: the greeting stands whole above it.
    controller->selectRole(controller->roles()[0]);
    time.advance(2 * step);
    ASSERT_EQ(shown(), QStringList{"system/1/@任务"});
    chat->input.set(QStringLiteral("现在就问"));
    controller->sendMsg();
    // Sending completes the title from "@任务" to "@任务助手" and adds the welcome in full, then come
    // the question and a still empty answer.
    const QStringList asked{QStringLiteral("system/1/@任务助手"),
        QStringLiteral("system/1/") + QString::fromUtf8(kTaskWelcome), QStringLiteral("user/1/现在就问"),
        QStringLiteral("system/0/")};
    EXPECT_EQ(shown(), asked);
    time.advance(1min); // the cut greeting's next step comes due
    // The fourth message is left out because the answer may have begun to fill by now.
    EXPECT_EQ(shown().mid(0, 3), asked.mid(0, 3));
}

TEST_F(AiProjectTaskTest, OnlyAFieldOfExactlyAtOpensTheRolePicker)
{
    auto* page = openSettled();
    QLineEdit* field = page->inputRow()->field();
    for (const char* text : {"a@", "@@"}) {
        field->clear();
        typeText(field, QString::fromUtf8(text)); // the picker opens within the edit, if at all
        // Runs what is still queued, so a picker opened through a posted event would be caught as
        // well.
        testing_support::deliverQueued();
        EXPECT_EQ(picker(), nullptr) << text;
    }
    field->clear();
    typeText(field, QStringLiteral("@"));
    ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
    EXPECT_FALSE(field->hasFocus());
    // Opening the picker takes the focus but leaves the "@" in place; it goes when a role is
    // chosen.
    EXPECT_EQ(chat->input(), QStringLiteral("@"));
    QStringList labels;
    for (QLabel* label : picker()->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("选择角色")));
    EXPECT_TRUE(labels.contains(QStringLiteral("进度规划师")));
    EXPECT_TRUE(labels.contains(QStringLiteral("排期、里程碑与风险提醒")));
    const auto cards = picker()->findChildren<QPushButton*>(QStringLiteral("roleCard"));
    ASSERT_EQ(cards.size(), 2);
    controller->typingStep = 1ms;
    cards[1]->click();
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr && !Router::instance().isDialogOpen(); }));
    // The second message appears when the welcome starts typing, and by then the title line is
    // whole and can be compared.
    ASSERT_TRUE(waitUntil([&] { return chat->messages().size() == 2; }));
    EXPECT_EQ(chat->messages().first().content, QStringLiteral("@进度规划师"));
    EXPECT_TRUE(waitUntil([&] { return field->text().isEmpty(); })) << field->text().toStdString();
}

TEST_F(AiProjectTaskTest, ToLookThereIsNoInputButTheChipsStillAsk)
{
    auto* page = openSettled(QStringLiteral("look"));
    EXPECT_EQ(page->inputRow(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return visibleChips(page).size() == 2; }));
    // Copied before the click, since chips disappear once a question is asked and the button may
    // go with them.
    const QString question = visibleChips(page)[0]->text();
    visibleChips(page)[0]->click();
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    EXPECT_EQ(lastChatBody()["query"], question.toStdString());
}

TEST_F(AiProjectTaskTest, AHandedOverTextLosesItsLineBreaks)
{
    openTaskAssistant();
    chat->input.set(QStringLiteral("旧的"));
    // The text replaces what was typed, and its line break is dropped with nothing put in its
    // place. The second message names another page and must be ignored.
    eventBus().fire(BusModel2{QStringLiteral("第一行\n第二行"), QStringLiteral("ai_project_task")});
    eventBus().fire(BusModel2{QStringLiteral("别处"), QStringLiteral("ai_assist")});
    ASSERT_TRUE(waitUntil([&] { return chat->input() == QStringLiteral("第一行第二行"); }));
    // Delivers anything still queued and checks again, so a late effect of the second message
    // cannot slip by.
    testing_support::deliverQueued();
    EXPECT_EQ(chat->input(), QStringLiteral("第一行第二行"));
}

TEST_F(AiProjectTaskTest, SuggestedQuestionsThatFailAreOnlyLogged)
{
    server.answer("GET", QString::fromLatin1(kParametersPath), Reply::status(401, "{\"code\":\"unauthorized\"}"));
    // The log is one file per day shared by the tests, so only bytes written after this offset are
    // searched.
    const qsizetype before = todaysLog().size();
    auto* page = openTaskAssistant();
    ASSERT_TRUE(waitUntil([&] { return todaysLog().mid(before).contains("unauthorized"); }));
    EXPECT_TRUE(chat->suggestedQuestions.isEmpty());
    EXPECT_TRUE(visibleChips(page).isEmpty());
    testing_support::deliverQueued();
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/ai_project_task")); // not signed out
    EXPECT_TRUE(Global::token.has_value());
}

// The answer is outside text: it reaches the log masked and on its entry's line.
TEST_F(AiProjectTaskTest, TheSuggestedQuestionsAnswerIsLoggedMaskedOnOneLine)
{
    // The body carries a line break, a made-up entry head and a token, to show that outside text
    // can neither start a log line nor expose the value.
    server.answer("GET", QString::fromLatin1(kParametersPath),
        Reply::status(500, "oops\n[16-12-2026 | 0:0] forged token=tok-LEAK"));
    const qsizetype before = todaysLog().size();
    openTaskAssistant();
    // An earlier test's request may still end with its own error line: wait for this answer's.
    ASSERT_TRUE(waitUntil([&] { return todaysLog().mid(before).contains("oops"); }));
    const QByteArray written = todaysLog().mid(before);
    // "\\n" is a backslash and an n: the break is written out as two characters and the token's
    // value becomes three asterisks.
    EXPECT_TRUE(written.contains("oops\\n[16-12-2026 | 0:0] forged token=***")) << written.toStdString();
    EXPECT_FALSE(written.contains("tok-LEAK"));
    EXPECT_FALSE(written.contains("\n[16-12-2026 | 0:0] forged"));
}

TEST_F(AiProjectTaskTest, WithoutRolesThereIsNoGreetingAndNoKey)
{
    server.answer(
        "GET", QStringLiteral("/im-p/api/v1/workflow_key/list"), Reply::envelope(Json{{"data", Json::array()}}));
    openTaskAssistant();
    // The questions are requested even without a role, and waiting for that shows the role list
    // was handled before the empty chat is checked.
    ASSERT_TRUE(received(QString::fromLatin1(kParametersPath), 1));
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_TRUE(lastToken(kParametersPath).isEmpty());
}

TEST_F(AiProjectTaskTest, ClosingReloadsTheRegisteredProjectBoard)
{
    HomeProjectController::findOrPut();
    // The board's own first load must be counted before the page opens, so that the second can be
    // put down to the closing.
    ASSERT_TRUE(waitUntil([&] { return listQueries().size() == 1; }));
    openTaskAssistant();
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return listQueries().size() == 2; }));
    EXPECT_EQ(Registry::instance().find<AiProjectTaskController>(), nullptr);
}

} // namespace
