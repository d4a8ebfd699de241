/*
 * Opens the two chat sheets over the current page and follows each from its opening request to its
 * closing. The first asks about a task record and offers question chips; the second sends a text
 * to be rewritten and hands the answer back over the event bus. The fixture listens on that bus
 * and counts reload messages and collects hand-overs, which is how the tests tell the ways of
 * closing apart. Showing a sheet is awaited, but its reply streams on afterwards, so tests wait
 * for chips, messages or a dropped stream.
 */
#include "assistants_fixture.h"
#include "components/ai_chat/ai_chat_controller.h"
#include "components/ai_chat/ai_chat_view.h"
#include "components/ai_chat2/ai_chat_controller.h"
#include "components/ai_chat2/ai_chat_view.h"
#include "components/workflow_chat/typing_indicator.h"
#include "utils/event_bus.h"

#include <QLineEdit>
#include <QTest>

namespace {

using devserver::Reply;

// Adds bus listeners and sheet helpers to the assistants' fixture; reloads and handOvers start
// empty for each test.
class PanelsTest : public AssistantsTest {
protected:
    void SetUp() override
    {
        AssistantsTest::SetUp();
        testing_support::deliverQueued(); // what an earlier test's closing still posts
        // Subscribed after the queued events are delivered, so leftovers are not counted. A
        // message with neither name nor data is the one counted as a reload.
        eventBus().on(&listener, [this](const BusModel& message) {
            if (!message.name && !message.data)
                ++reloads;
        });
        eventBus().onHandOver(&listener, [this](const BusModel2& message) { handOvers << message; });
    }

    // Waits until a sheet of the type exists and is visible. On a timeout it records a failure and
    // returns null, so callers check the pointer before using it.
    template <typename Sheet> Sheet* sheet()
    {
        Sheet* shown = nullptr;
        const bool open
            = waitUntil([&] { return (shown = window.findChild<Sheet*>()) != nullptr && shown->isVisible(); });
        EXPECT_TRUE(open) << "no sheet showed";
        return open ? shown : nullptr;
    }
    // Lists the visible buttons of the given object name; hidden ones are skipped, so an empty
    // list means nothing is on offer to click.
    static QList<QPushButton*> chips(QWidget* sheet, const QString& name = QStringLiteral("questionChip"))
    {
        QList<QPushButton*> out;
        for (QPushButton* chip : sheet->findChildren<QPushButton*>(name))
            if (chip->isVisibleTo(sheet))
                out << chip;
        return out;
    }
    static QVariantMap clockArgs()
    {
        return {{"type", QStringLiteral("task_clock")}, {"id", QStringLiteral("c2")},
            {"project_id", QStringLiteral("3106")}};
    }

    QObject listener;
    int reloads = 0;
    QList<BusModel2> handOvers;
};

TEST_F(PanelsTest, ATaskClockIsMarkedReadThenAskedAboutWithChipsAndNoInput)
{
    await(AiChatComponent::show(Router::instance().currentPage(), clockArgs()));
    const auto read = server.requestsTo(QStringLiteral("/im-p/api/v1/task_clock/read"));
    ASSERT_EQ(read.size(), 1);
    // The record is marked read with exactly this body, once, as part of opening the sheet.
    EXPECT_EQ(read[0].json(), (Json{{"id", "c2"}, {"status", 2}}));
    const auto key = server.requestsTo(QStringLiteral("/im-p/api/v1/workflow_key/get_by_id"));
    ASSERT_EQ(key.size(), 1);
    // A task_clock sheet asks for its key under the code task_history, not under its own type.
    EXPECT_EQ(key[0].query.queryItemValue(QStringLiteral("code")), QStringLiteral("task_history"));
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    // The full body is compared, which also shows that the opening question carries no
    // conversation id.
    EXPECT_EQ(lastChatBody(),
        (Json{{"user", "10001"}, {"query", "--"}, {"response_mode", "streaming"},
            {"inputs", {{"task_history_id", "c2"}, {"project_id", "3106"}}}, {"files", Json::array()}}));

    auto* panel = sheet<AiChatComponent>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->inputRow(), nullptr);
    auto* controller = Registry::instance().find<CompAiChatController>();
    ASSERT_TRUE(waitUntil([&] { return !controller->chat()->isLoading(); }));
    // The chips come after the reply has ended, hence the two waits in this order.
    ASSERT_TRUE(waitUntil([&] { return chips(panel).size() == 3; }));
    // Kept before the click, because the chips are gone while the next reply streams.
    const QString question = chips(panel)[1]->text();
    chips(panel)[1]->click();
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 2));
    EXPECT_EQ(lastChatBody()["query"], question.toStdString());
    EXPECT_EQ(lastChatBody()["conversation_id"], controller->chat()->conversationId().toStdString());
    EXPECT_TRUE(chips(panel).isEmpty()); // not while the reply streams
    EXPECT_NE(panel->findChild<TypingIndicator*>(), nullptr);
}

TEST_F(PanelsTest, ClosingByTheBackActionReloadsTheListButADragDoesNot)
{
    await(AiChatComponent::show(Router::instance().currentPage(), clockArgs()));
    ASSERT_NE(sheet<AiChatComponent>(), nullptr);
    Router::instance().backAction();
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    // Deferred deletes are sent explicitly: otherwise the closed sheet could remain a child of the
    // window, and the search for the next one might find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed sheet

    await(AiChatComponent::show(Router::instance().currentPage(),
        {{"type", QStringLiteral("task_history")}, {"id", QStringLiteral("h1")},
            {"project_id", QStringLiteral("3106")}}));
    auto* panel = sheet<AiChatComponent>();
    ASSERT_NE(panel, nullptr);
    // Unlike task_clock, the type task_history gives the sheet an input row.
    EXPECT_NE(panel->inputRow(), nullptr);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 10));
    // Ends 20 pixels beyond the closing distance, measured from the press at y = 10.
    const QPoint below(100, 10 + WorkflowChatSheet::kDragCloseDistance + 20);
    // Built by hand to state that the left button is held: a move has no button of its own, so it
    // is named in the buttons argument.
    QMouseEvent drag(QEvent::MouseMove, below, panel->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &drag);
    ASSERT_TRUE(waitUntil([&] { return !Router::instance().isDialogOpen(); }));
    // A reload message still in the queue would arrive here, so the count of 1 from the first
    // closing is checked afterwards.
    testing_support::deliverQueued();
    EXPECT_EQ(reloads, 1);
}

TEST_F(PanelsTest, NoPanelWhenTheSuggestedQuestionsCannotBeHad)
{
    // The reply is valid JSON but has no list of suggested questions; the error comes out of the
    // awaited show() and no dialog is left open.
    server.answer("GET", QStringLiteral("/workflow/v1/parameters"), Reply::json({{"opening_statement", "x"}}));
    EXPECT_THROW(await(AiChatComponent::show(Router::instance().currentPage(), clockArgs())), ErrorEntity);
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

TEST_F(PanelsTest, ReopeningDropsTheEarlierReply)
{
    // One chunk on a connection kept open leaves the reply unfinished, so closing the sheet has a
    // live stream to drop.
    holdChat({answerEvent("m1", "第一次")}, 5000ms);
    // Watching starts before the sheet opens, so the drop cannot be missed.
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    await(AiChatComponent::show(Router::instance().currentPage(), clockArgs()));
    auto* controller = Registry::instance().find<CompAiChatController>();
    ASSERT_TRUE(waitUntil([&] { return !controller->chat()->messages().isEmpty(); }));
    Router::instance().backAction();
    ASSERT_TRUE(waitUntil([&] { return dropped.size() == 1; }));
    // The controller is used after its sheet has closed, so this test relies on it outliving the
    // sheet.
    EXPECT_FALSE(controller->chat()->isLoading());
}

TEST_F(PanelsTest, TypingDotsFillOverTheCycle)
{
    TypingIndicator dots;
    // Pairs of milliseconds and zero-based dot: 600 is already on the second dot, and 1499 is
    // still on the third.
    const std::pair<int, int> steps[] = {{0, 0}, {600, 1}, {1200, 2}, {1499, 2}};
    for (const auto& [ms, dot] : steps) {
        dots.setCycleTime(ms);
        EXPECT_EQ(dots.currentDot(), dot) << ms << " ms";
    }
}

TEST_F(PanelsTest, TheOptimisedTextGoesBackToTheOpeningPage)
{
    await(AiChatComponent2::show(Router::instance().currentPage(),
        {{"text", QStringLiteral("明天\n开会")}, {"pageName", QStringLiteral("ai_chat")}}));
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    // The line break in the text is sent on as it is.
    EXPECT_EQ(lastChatBody()["query"], "明天\n开会");
    EXPECT_EQ(lastChatBody()["inputs"], Json::object());
    EXPECT_FALSE(lastChatBody().contains("conversation_id"));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/workflow_key/get_by_id"))
                  .last()
                  .query.queryItemValue(QStringLiteral("code")),
        QStringLiteral("optimization"));
    auto* panel = sheet<AiChatComponent2>();
    ASSERT_NE(panel, nullptr);
    auto* controller = Registry::instance().find<CompAiChatController2>();
    EXPECT_TRUE(panel->inputRow()->field()->isReadOnly()); // while answering
    // The single chip, which hands the answer over, shows once the answer is there.
    ASSERT_TRUE(waitUntil([&] { return chips(panel).size() == 1; }));
    const QString conversation = controller->chat()->conversationId();
    // Conversation and answer are copied first, since reopening the sheet empties the messages.
    const QString answer = controller->chat()->messages().last().content;
    EXPECT_EQ(chips(panel)[0]->text(), QStringLiteral("使用内容"));
    chips(panel)[0]->click();
    ASSERT_TRUE(waitUntil([&] { return handOvers.size() == 1; }));
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_EQ(handOvers[0].text, answer);
    EXPECT_EQ(handOvers[0].pageName, QStringLiteral("ai_chat"));

    // A second opening starts empty but goes on with the first one's conversation.
    await(AiChatComponent2::show(Router::instance().currentPage(),
        {{"text", QStringLiteral("再短一点")}, {"pageName", QStringLiteral("ai_chat")}}));
    // Two messages, the new question and its answer, so nothing of the first round is left.
    EXPECT_EQ(controller->chat()->messages().size(), 2);
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 2));
    EXPECT_EQ(lastChatBody()["conversation_id"], conversation.toStdString());
}

TEST_F(PanelsTest, AClosedOptimisationDropsItsStream)
{
    holdChat({answerEvent("m1", "改写中")}, 5000ms);
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    await(AiChatComponent2::show(Router::instance().currentPage(), {{"text", QStringLiteral("原文")}}));
    ASSERT_NE(sheet<AiChatComponent2>(), nullptr);
    // Closed only once the server streams: a request aborted before it left leaves no stream.
    ASSERT_TRUE(received(QString::fromLatin1(kChatPath), 1));
    Router::instance().backAction();
    ASSERT_TRUE(waitUntil([&] { return dropped.size() == 1; }));
    // Closing without using the chip sends no text back to a page.
    EXPECT_TRUE(handOvers.isEmpty());
}

} // namespace
