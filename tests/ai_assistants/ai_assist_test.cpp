/*
 * Drives the assistant page and its controller against a local server. Opening the page loads the
 * stored history, asks for a task id and opens a long-lived event stream; questions then go out by
 * a separate request, and answers come back as events on that stream. The tests script the stream,
 * feed the controller events directly or leave the fixture's demo answer in place. They check the
 * message list, the widgets drawn from it and what the server received. Widgets follow the
 * controller with a delay, so checks on them usually wait.
 */
#include "assistants_fixture.h"
#include "common/config/network_limits.h"
#include "components/load_more/pull_down_header.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "devserver/stream_feed.h"
#include "pages/ai_assist/ai_assist_controller.h"
#include "pages/ai_assist/ai_assist_page.h"
#include "utils/event_bus.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

namespace {

using devserver::Reply;

// The history is read from one path and questions are posted to the other; answers arrive on
// AiAssistController::kStreamPath.
constexpr auto kListPath = "/im-p/api/v1/project_ai/list";
constexpr auto kInputPath = "/im-p/api/v1/project_ai/input";

// Adds to the assistants fixture what these tests share: opening the page, scripting the stream, a
// paged history and a compact view of the messages.
class AiAssistTest : public AssistantsTest {
protected:
    // Opens the page for project p9 and refreshes `controller`. Call it again after leaving the
    // page, since the pointer from the earlier visit must not be used any more.
    AiAssistPage* openAssistant(const QString& type = {})
    {
        RouteArguments arguments{{"id", QStringLiteral("p9")}, {"title", QStringLiteral("智慧园区")}};
        // The argument is left out, not passed empty, when no type is given.
        if (!type.isEmpty())
            arguments.insert(QStringLiteral("type"), type);
        auto* page = open<AiAssistPage>(QStringLiteral("/ai_assist"), arguments);
        // Looked up after the page is open, because opening it is what puts the controller in the
        // registry.
        controller = Registry::instance().find<AiAssistController>();
        return page;
    }
    // Scripts the stream with the given chunks and then keeps it open. The opening matters: a body
    // that closes before the answer's "end" marks the answer as cut, as AiAssistCut shows. An
    // empty list gives a silent stream, which keeps the demo's own events out of a test.
    void streamLines(QList<QByteArray> chunks)
    {
        server.answer("POST", QString::fromLatin1(AiAssistController::kStreamPath),
            Reply::stream(std::move(chunks), 1ms).withKeepOpen());
    }
    // Gives a message as role/id/text, so one comparison covers order, identity and content. A
    // question reads "user/1/..." and an answer still waiting for its first piece reads
    // "assistant/0/".
    QStringList shown() const
    {
        QStringList out;
        for (const ProjectAiDatum& datum : controller->messages.data)
            out << datum.role + QLatin1Char('/') + datum.id + QLatin1Char('/') + datum.message;
        return out;
    }
    // A stored history of `count` messages, newest first as the server sends them.
    void storeHistory(int count)
    {
        // `count` is captured by value because the route is used long after this function has
        // returned.
        server.route("GET", QString::fromLatin1(kListPath), [count](const devserver::RecordedRequest& request) {
            const long long page = devserver::demo::queryNumber(request, "page", 1);
            const long long size = devserver::demo::queryNumber(request, "size", 20);
            Json rows = Json::array();
            // Index i counts from the newest. With 45 messages and size 20, page 1 covers i = 0 to
            // 19, h45 down to h26, and page 3 covers i = 40 to 44, h5 down to h1. The test against
            // `count` ends the last page early, and a page past the end is empty.
            for (long long i = (page - 1) * size; i < count && i < page * size; ++i)
                rows.push_back({{"id", "h" + std::to_string(count - i)},
                    {"message", "第" + std::to_string(count - i) + "条"}, {"role", "assistant"}});
            return Reply::envelope(Json{{"data", rows}, {"total", count}});
        });
    }

    // The "重新发送" under the question row at `index`, or nullptr.
    QPushButton* resendUnder(AiAssistPage* page, int index) const
    {
        // Rows line up with controller->messages.data, but may lag behind it for a moment. An
        // index past the end therefore gives nullptr and callers can poll; a negative index is not
        // handled.
        const QList<QWidget*> rows = page->list()->rows();
        auto* row = index < rows.size() ? qobject_cast<UserRow*>(rows[index]) : nullptr;
        auto* resend = row ? row->findChild<QPushButton*>(QStringLiteral("resendQuestion")) : nullptr;
        // Asks for visibility relative to the row, so the answer does not depend on whether the
        // window itself is on screen.
        return resend && resend->isVisibleTo(row) ? resend : nullptr;
    }

    // Null until openAssistant has run.
    AiAssistController* controller = nullptr;
};

// Two questions in a row whose send fails (a refused status, a refusing envelope) both stay with
// their text and "发送失败"; one press of "重新发送" asks the same text again, at the end.
TEST_F(AiAssistTest, FailedQuestionsStayWithTheirTextAndOnePressSendsTheSameTextAgain)
{
    // Captured by reference in the route, so it must outlive the requests of this test.
    int inputs = 0;
    server.route("POST", QString::fromLatin1(kInputPath), [&inputs](const devserver::RecordedRequest&) {
        // The first request gets HTTP status 502, the second an envelope with code 7, and the
        // third and later ones succeed.
        const int n = inputs++;
        return n == 0 ? Reply::status(502) : n == 1 ? Reply::failure(7, "任务不存在") : Reply::envelope(std::nullopt);
    });
    streamLines({});
    auto* page = openAssistant();
    // Two stored messages come with the history. The task id arrives separately and goes into the
    // body of a question, so both are awaited before sending.
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    for (const char* question : {"第一问", "第二问"}) {
        controller->input.set(QString::fromUtf8(question));
        // Waiting for each send ties the server's counter to the order of the questions.
        await(controller->sendMsg());
    }
    // The two stored messages are skipped. No "assistant/0/" is left, so a failed send takes its
    // placeholder away again.
    EXPECT_EQ(shown().mid(2), (QStringList{"user/1/第一问", "user/1/第二问"}));
    for (int index : {2, 3}) {
        // The list shows a mark once it took the row's change.
        ASSERT_TRUE(waitUntil([&] { return resendUnder(page, index) != nullptr; })) << index;
        EXPECT_EQ(resendUnder(page, index)->text(), QStringLiteral("重新发送"));
        EXPECT_NE(page->list()->rows()[index]->findChild<QLabel*>(), nullptr);
    }

    // Row 2 is the first question. Sending it again moves it behind the second one, so the rows
    // change from first, second to second, first, placeholder.
    resendUnder(page, 2)->click();
    ASSERT_TRUE(received(QString::fromLatin1(kInputPath), 3));
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(kInputPath)).last().json()["input_data"], "第一问");
    // Index 3 held the second question, still unsent, before the resend; it now holds the first,
    // which was accepted.
    ASSERT_TRUE(waitUntil([&] { return !controller->messages.data[3].unsent; }));
    EXPECT_EQ(shown().mid(2), (QStringList{"user/1/第二问", "user/1/第一问", "assistant/0/"}));
    // The second question has moved up to row 2 and keeps its button, since the resend concerned
    // the other one.
    EXPECT_NE(resendUnder(page, 2), nullptr);
    EXPECT_EQ(resendUnder(page, 3), nullptr);
}

// Two equal questions on their way: the first fails, the second is taken. The failure marks the
// first (found by its own id, not by its text), and the page opened again still shows it once,
// marked, after what the server keeps.
TEST_F(AiAssistTest, AFailedQuestionIsFoundByItsIdAndStaysAfterTheResendAndAReopen)
{
    // Counts arrivals, so the question that reaches the server first is the one refused.
    int inputs = 0;
    server.route("POST", QString::fromLatin1(kInputPath), [&inputs](const devserver::RecordedRequest&) {
        return inputs++ == 0 ? Reply::status(502) : Reply::envelope(std::nullopt);
    });
    streamLines({});
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    // Holding the answers keeps both questions on their way at once. Otherwise the first would
    // have failed before the second was asked, and finding it by its text would have worked too.
    server.hold(QString::fromLatin1(kInputPath));
    controller->input.set(QStringLiteral("同一问"));
    // The pending result is kept, not awaited: with the answers held, an await here would not
    // finish.
    auto first = controller->sendMsg();
    ASSERT_TRUE(received(QString::fromLatin1(kInputPath), 1)); // the first to arrive is refused
    controller->input.set(QStringLiteral("同一问"));
    auto second = controller->sendMsg();
    ASSERT_TRUE(received(QString::fromLatin1(kInputPath), 2));
    // Both requests have arrived by now, so the order of the two answers is settled.
    server.release(QString::fromLatin1(kInputPath));
    await(std::move(first));
    await(std::move(second));
    // One placeholder remains, for the accepted question. The rows of the two questions are equal
    // in this view, so the button checks below tell which one failed.
    EXPECT_EQ(shown().mid(2), (QStringList{"user/1/同一问", "user/1/同一问", "assistant/0/"}));
    ASSERT_TRUE(waitUntil([&] { return resendUnder(page, 2) != nullptr; }));
    EXPECT_EQ(resendUnder(page, 3), nullptr);

    // Leaving and reopening shows that the failed question outlives the page.
    Router::instance().back();
    page = openAssistant();
    // Two stored messages and the failed question. The accepted one does not return, because the
    // history answered here does not contain it.
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 3; }));
    EXPECT_EQ(shown().mid(2), QStringList{"user/1/同一问"});
    ASSERT_TRUE(waitUntil([&] { return resendUnder(page, 2) != nullptr; }));
    resendUnder(page, 2)->click();
    ASSERT_TRUE(received(QString::fromLatin1(kInputPath), 3));
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(kInputPath)).last().json()["input_data"], "同一问");
    // Once accepted, the question loses its mark but stays a single row, now followed by a
    // placeholder.
    ASSERT_TRUE(waitUntil([&] { return !controller->messages.data[2].unsent; }));
    EXPECT_EQ(shown().mid(2), (QStringList{"user/1/同一问", "assistant/0/"}));
}

// One way for an answer to break off, formed from what had arrived and how the stream ended.
struct CutCase {
    const char* name;
    // UTF-8 bytes; when empty, the cut comes while the placeholder still waits for its first
    // piece.
    QByteArray before; // what came of the answer before the cut
    bool closed; // the body closed cleanly without the answer's "end" (else it grew past the limit)
};

// GoogleTest finds this by argument type and uses it to print the parameter. Without it the
// struct's raw bytes would be printed, which say little and include a pointer.
void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside the one from the fixture.
class AiAssistCut : public AiAssistTest, public ::testing::WithParamInterface<CutCase> { };

// The stream fails midway (the body grows past the size limit, or closes before the answer's
// "end"): what came of the answer stays, marked cut with the reason, and a placeholder still
// waiting shows it too.
TEST_P(AiAssistCut, AnAnswerCutMidwayKeepsWhatCameMarkedCut)
{
    // Lowers a process-wide limit so that 8192 bytes exceed it; it must be set before the stream
    // is opened by the page.
    NetworkLimits::current().answerBytes = 4096;
    // Restores the default limits on every way out, including the early return of a failed ASSERT,
    // so later tests do not inherit the small limit.
    const auto restore = qScopeGuard([] { NetworkLimits::current() = NetworkLimits{}; });
    // Shared between the test and the server's reply, which lets the test write to the stream, or
    // end it, at a moment of its choosing.
    auto feed = std::make_shared<devserver::StreamFeed>();
    server.answer("POST", QString::fromLatin1(AiAssistController::kStreamPath), Reply::stream({}).withFeed(feed));
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    // The stream must have been requested before the test writes to it or cuts it.
    ASSERT_TRUE(received(QString::fromLatin1(AiAssistController::kStreamPath), 1));
    controller->input.set(QStringLiteral("长的问题"));
    await(controller->sendMsg());
    const QString before = QString::fromUtf8(GetParam().before);
    if (!before.isEmpty()) {
        feed->write(devserver::streamEvent({{"event", "message"}, {"id", "s1"}, {"data", GetParam().before}}));
        // Waits until the piece is in the message. Cutting at once could overtake it and turn this
        // case into the one without a piece.
        ASSERT_TRUE(waitUntil([&] { return controller->messages.data.last().message == before; }));
    }
    // Either the stream ends cleanly without an "end" event, or 8192 bytes push the body past the
    // limit of 4096. The filler holds no line break, so it forms no event.
    if (GetParam().closed)
        feed->end();
    else
        feed->write(QByteArray(8192, 'x'));

    // The list marks the row once it took the controller's change.
    const auto answer = [&] { return page->list()->answerRow(int(controller->messages.data.size() - 1)); };
    // Looks the row up again at each call, because the list may not have built it yet. Gives
    // nullptr while the mark is missing or hidden.
    const auto shownMark = [&]() -> QLabel* {
        auto* mark = answer() ? answer()->findChild<QLabel*>(QStringLiteral("answerCut")) : nullptr;
        return mark && mark->isVisibleTo(answer()) ? mark : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return shownMark() != nullptr; }))
        << "cut: " << controller->messages.data.last().cut.toStdString();
    // The two endings give different reasons, so a user can tell a closed connection from an
    // answer that was too large.
    EXPECT_EQ(shownMark()->text(),
        GetParam().closed ? QStringLiteral("⚠ 回答不完整：连接在回答结束前关闭")
                          : QStringLiteral("⚠ 回答不完整：返回数据过大"));
    // The mark is a label of its own; the answer's text stays exactly what arrived, or empty.
    EXPECT_EQ(answer()->body()->answer(), before);
}

// Two states of the answer crossed with two endings, four cases in all.
INSTANTIATE_TEST_SUITE_P(Shapes, AiAssistCut,
    ::testing::Values(CutCase{"HalfAnAnswer", "一半", false}, CutCase{"BeforeTheFirstPiece", {}, false},
        CutCase{"HalfAnAnswerClosed", "一半", true}, CutCase{"BeforeTheFirstPieceClosed", {}, true}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(AiAssistTest, OpensHistoryTaskAndStreamThenShowsEventsOfOneChunkInOrder)
{
    // One chunk carries several events and lines to skip: "data:" lines, a bare JSON line without
    // that prefix, a lone colon and an "event:" line. The third piece is split in the middle of a
    // key across two chunks and ends with a single line break, so a line must be put together
    // across chunks and handled without waiting for a blank line.
    streamLines({"data: {\"event\":\"loading\"}\n\ndata: {\"event\":\"message\",\"id\":\"s1\",\"data\":\"一\"}\n\n"
                 "{\"event\":\"message\",\"id\":\"s1\",\"data\":\"二\"}\n:\nevent: ping\n",
        "data: {\"event\":\"message\",\"id\":\"s1\",\"da", "ta\":\"三\"}\n"});
    openAssistant();
    ASSERT_TRUE(received(QString::fromLatin1(AiAssistController::kStreamPath), 1));
    // The first page of the history is asked for with the project id from the route arguments.
    const auto list = server.requestsTo(QString::fromLatin1(kListPath)).first().query;
    EXPECT_EQ(list.queryItemValue(QStringLiteral("project_id")), QStringLiteral("p9"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(list.queryItemValue(QStringLiteral("size")), QStringLiteral("20"));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project_ai/monitoring")).first().json(),
        (Json{{"project_id", "p9"}}));
    // The stream is opened with the task id, which differs from the project id p9 sent to the
    // monitoring path above.
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(AiAssistController::kStreamPath)).first().json(),
        (Json{{"task_id", "task-p9"}}));
    // Three pieces with the same id s1 make one row, joined in the order they arrived.
    ASSERT_TRUE(waitUntil([&] { return shown().contains(QStringLiteral("assistant/s1/一二三")); }));
    // Neither "end" nor "userinput" was sent, so the controller still counts as loading.
    EXPECT_TRUE(controller->isLoading);
}

TEST_F(AiAssistTest, PiecesFillThePlaceholderAndLoadingFollowsTheEvents)
{
    streamLines({}); // the events come from the test alone
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    controller->input.set(QStringLiteral("进展？"));
    await(controller->sendMsg());
    // The question and its placeholder are added together, and the placeholder has id 0 until a
    // piece names the answer.
    EXPECT_EQ(shown().mid(2), (QStringList{"user/1/进展？", "assistant/0/"}));
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(kInputPath)).last().json(),
        (Json{{"task_id", "task-p9"}, {"input_data", "进展？"}}));
    EXPECT_TRUE(controller->input().isEmpty());

    // The field is locked by this event and not by the sending itself.
    controller->handleEvent({{"event", "loading"}});
    EXPECT_FALSE(page->inputRow()->field()->isEnabled());
    // The first piece with an unknown id takes over the placeholder, so "assistant/0/" becomes
    // "assistant/s7/"; the next one with that id is appended to it.
    controller->handleEvent({{"event", "message"}, {"id", "s7"}, {"data", "正在"}});
    controller->handleEvent({{"event", "message"}, {"id", "s7"}, {"data", "推进"}});
    // Pieces are matched by id, not by position, so this one extends an older row while s7 is the
    // last.
    controller->handleEvent({{"event", "message"}, {"id", "a2"}, {"data", "（补充）"}}); // a stored answer
    EXPECT_EQ(shown().last(), QStringLiteral("assistant/s7/正在推进"));
    EXPECT_EQ(shown().filter(QStringLiteral("assistant/a2/")).value(0).right(4), QStringLiteral("（补充）"));
    // The end of an answer does not unlock the input; that waits for "userinput" two lines on.
    controller->handleEvent({{"event", "end"}});
    EXPECT_TRUE(controller->isLoading);
    controller->handleEvent({{"event", "userinput"}});
    EXPECT_FALSE(controller->isLoading);
    EXPECT_TRUE(page->inputRow()->field()->isEnabled());
    // The id is a number and not a text. The count stays at 4: two stored messages, the question
    // and its answer.
    controller->handleEvent({{"event", "message"}, {"id", 5}, {"data", "x"}}); // logged and skipped
    EXPECT_EQ(shown().size(), 4);
}

// A piece costs what it adds, however long the answer: the answer's text grows in place (never
// copied although it had room) and its view lays out the piece and its open tail block only.
TEST_F(AiAssistTest, AStreamedPieceCostsWhatItAddsHoweverLongTheAnswer)
{
    streamLines({});
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    controller->input.set(QStringLiteral("进展？"));
    await(controller->sendMsg());
    // Every piece is a paragraph of its own, closed by a blank line, so the open block at the end
    // stays short.
    const auto piece
        = [](int n) { return QStringLiteral("第%1段：").arg(n) + QString(40, QChar(u'数')) + QStringLiteral("\n\n"); };
    // Sent ahead of the measurement, so that the placeholder has become an answer and its row and
    // document exist.
    controller->handleEvent({{"event", "message"}, {"id", "s1"}, {"data", piece(0).toStdString()}});
    AnswerRow* answer = page->list()->answerRow(int(controller->messages.data.size() - 1));
    ASSERT_NE(answer, nullptr);
    qsizetype rewritten = 0;
    // The document reports how many characters a change removed and added. A view that set the
    // whole text again would report the full length for each piece.
    QObject::connect(answer->body()->document(), &QTextDocument::contentsChange, answer,
        [&](int, int removed, int added) { rewritten += removed + added; });

    constexpr int kPieces = 2000;
    int copied = 0; // the answer's text moved although it had room for the piece
    qsizetype mostRewritten = 0;
    for (int n = 1; n <= kPieces; ++n) {
        // Address and capacity are noted before the event, since `text` refers to the very string
        // that is about to grow.
        const QString& text = controller->messages.data.last().message;
        const QChar* before = text.constData();
        const qsizetype room = text.capacity();
        const QString next = piece(n);
        rewritten = 0;
        controller->handleEvent({{"event", "message"}, {"id", "s1"}, {"data", next.toStdString()}});
        const QString& grown = controller->messages.data.last().message;
        // A new address counts as a copy only if the grown text would have fitted the old
        // capacity. Moving because the room ran out is ordinary growth and is allowed.
        copied += grown.constData() != before && grown.size() <= room ? 1 : 0;
        // Keeps the worst single piece and not the sum, so one expensive step cannot hide among
        // cheap ones.
        mostRewritten = std::max(mostRewritten, rewritten);
    }
    // Confirms that updating in small steps has left the view with the full text.
    EXPECT_EQ(answer->body()->answer(), controller->messages.data.last().message);
    EXPECT_EQ(copied, 0);
    // The piece and the paragraph before it (closed by the piece): a few times the piece, never the
    // answer (95,000 characters at the end).
    EXPECT_LE(mostRewritten, 8 * piece(kPieces).size()) << "of " << answer->body()->document()->characterCount();
}

TEST_F(AiAssistTest, NoCreditRemovesOnlyThePlaceholderAndLeaves)
{
    openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2; }));
    // No question was asked, so the last row is a stored answer; code that simply removed the last
    // row would lose it.
    controller->handleEvent({{"event", "noenough"}});
    ASSERT_NE(confirmButton(true), nullptr);
    EXPECT_EQ(controller->messages.data.size(), 2); // no placeholder: the answers stay
    EXPECT_EQ(confirmButton(true)->text(), QStringLiteral("知道了"));
    // Leaving the page follows from the button, not from the event itself.
    confirmButton(true)->click();
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == QStringLiteral("/base"); }));
}

// Sends the event twice in one visit, to take both ways out of the dialog.
TEST_F(AiAssistTest, TimeoutAsksAndRefreshesOrLeaves)
{
    openAssistant();
    ASSERT_TRUE(received(QString::fromLatin1(AiAssistController::kStreamPath), 1));
    controller->handleEvent({{"event", "timeout"}});
    ASSERT_NE(confirmButton(true), nullptr);
    // Accepting starts over: both the monitoring call and the stream are requested a second time,
    // which the two counts of 2 confirm.
    confirmButton(true)->click();
    ASSERT_TRUE(received(QString::fromLatin1(AiAssistController::kStreamPath), 2));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project_ai/monitoring")).size(), 2);
    controller->handleEvent({{"event", "timeout"}});
    ASSERT_NE(confirmButton(false), nullptr);
    // Declining leaves for the base page.
    confirmButton(false)->click();
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == QStringLiteral("/base"); }));
}

TEST_F(AiAssistTest, PullDownLoadsOlderPagesUntilTheHistoryIsShown)
{
    // 45 messages make two full pages of 20 and a last one of 5, so both a full and a short page
    // are loaded.
    storeHistory(45);
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 20; }));
    // The server sends the newest first, but the list shows the oldest first, so page 1 runs from
    // h26 to h45.
    EXPECT_EQ(controller->messages.data.first().id, QStringLiteral("h26"));
    EXPECT_EQ(controller->messages.data.last().id, QStringLiteral("h45"));
    // Drops the controller's wait for the layout, which would just slow the test down.
    controller->layoutWaitMs = 0;
    await(controller->onRefresh());
    EXPECT_EQ(controller->messages.data.size(), 40);
    // 40 of 45 are shown, so pulling must still be possible.
    EXPECT_TRUE(waitUntil([&] { return page->pullDown()->isEnabledPull(); }));
    await(controller->onRefresh());
    EXPECT_EQ(controller->messages.data.size(), 45);
    EXPECT_EQ(controller->messages.data.first().id, QStringLiteral("h1"));
    // With all 45 shown nothing older is left, and the gesture is switched off.
    EXPECT_TRUE(waitUntil([&] { return !page->pullDown()->isEnabledPull(); }));
}

TEST_F(AiAssistTest, QuickItemsSendTheirContent)
{
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return !controller->taskId.isEmpty(); }));
    // The chip is found by its label. If none matches, nothing is clicked and the wait for a
    // request below fails.
    for (QPushButton* chip : page->quickItems()->findChildren<QPushButton*>())
        if (chip->text() == QStringLiteral("AI公文"))
            chip->click();
    ASSERT_TRUE(received(QString::fromLatin1(kInputPath), 1));
    // What is sent is "公文", not the label "AI公文", so the two must be kept apart.
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(kInputPath)).last().json()["input_data"], "公文");
}

TEST_F(AiAssistTest, AHandedOverTextLosesItsLineBreaks)
{
    openAssistant();
    // The line break is removed and nothing is put in its place, so the two lines join directly.
    eventBus().fire(BusModel2{QStringLiteral("第一行\n第二行"), QStringLiteral("ai_assist")});
    // Addressed to another page, so this text must not reach the input.
    eventBus().fire(BusModel2{QStringLiteral("别处"), QStringLiteral("ai_chat")});
    ASSERT_TRUE(waitUntil([&] { return controller->input() == QStringLiteral("第一行第二行"); }));
    // Delivers what is still queued before checking again; a text wrongly taken from the second
    // event could otherwise arrive after the test had looked.
    testing_support::deliverQueued();
    EXPECT_EQ(controller->input(), QStringLiteral("第一行第二行"));
}

TEST_F(AiAssistTest, TheDemoAnswersEachInputOnTheOpenStreamAndAWideTableScrollsSideways)
{
    // The stream is not scripted here, so the answer comes from the fixture's demo server.
    auto* page = openAssistant();
    ASSERT_TRUE(waitUntil([&] { return controller->messages.data.size() == 2 && !controller->taskId.isEmpty(); }));
    ASSERT_TRUE(received(QString::fromLatin1(AiAssistController::kStreamPath), 1));
    controller->input.set(QStringLiteral("项目进展"));
    await(controller->sendMsg());
    // The demo paces its answer over seconds.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !controller->isLoading
                && controller->messages.data.last().message.endsWith(QStringLiteral("接入。"));
        },
        20000));
    EXPECT_EQ(controller->messages.data.last().id, QStringLiteral("s1"));
    // The answer quotes the question, which shows that the posted text reached the demo.
    EXPECT_TRUE(controller->messages.data.last().message.startsWith(QStringLiteral("关于「项目进展」")));
    AnswerRow* answer = page->list()->answerRow(int(controller->messages.data.size() - 1));
    ASSERT_NE(answer, nullptr);
    auto* sideways = answer->findChild<QScrollArea*>(QStringLiteral("answerSideways"));
    ASSERT_NE(sideways, nullptr);
    // A maximum above 0 means the content is wider than its area and can be scrolled. The widths
    // are printed on failure, since the result depends on the layout.
    EXPECT_TRUE(waitUntil([&] { return sideways->horizontalScrollBar()->maximum() > 0; }))
        << answer->body()->width() << " " << answer->body()->contentWidth() << " " << sideways->width();
}

} // namespace
