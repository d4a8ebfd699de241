// The amendment panel on the demo server: the form's boxes and button, the request, the progress
// of the stream with its finish and failure, the close while running, the automatic writing's
// end, and the amendment history.
#include "../project_pages/pages_fixture.h"

#include "components/amendment/chat/amendment_chat_view.h"
#include "components/amendment/chat/amendment_chat_view_controller.h"
#include "components/amendment/chat/amendment_progress_view.h"
#include "components/amendment/chat/compoents/amendment_history_view.h"
#include "components/amendment/chat/report_outline_reload.h"
#include "components/chat_engine/scroll_follower.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "devserver/reply.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"
#include "utils/web_view/embedded_web_view.h"

#include "await.h"
#include "manual_timers.h"

#include <QAbstractAnimation>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The tests use this one path both to replace the server's answer and to look up the recorded
// requests, so the two cannot drift apart.
constexpr auto kAmendmentStream = "/im-p/api/v1/project/report/stream_modify";

// The report page's side, recorded.
class RecordingOutline : public ReportOutlineReload {
public:
    void clearSelection() override { calls << QStringLiteral("clear"); }
    // The body never suspends. QCoro tasks start running at the call, so "tree" is noted even when
    // nobody awaits the result.
    QCoro::Task<void> getReportTree() override
    {
        calls << QStringLiteral("tree");
        co_return;
    }
    // Holds one entry per call, in call order, so comparing the whole list checks the order and
    // the absence of repeated calls at once.
    QStringList calls;
};

// Keeps the panel, its controller and the recorded requests together for each test. A test usually
// calls openPanel(), works on the boxes and the button, then waits on the controller or the
// widgets, because the reply arrives through the event loop. The view is destroyed before the
// controller is removed, and the base fixture's server and window outlast both.
class AmendmentPanel : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The factory is a setting outside the fixture, so it outlives the test. Returning null
        // keeps real web views from being built, and TearDown puts an empty factory back.
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        window.show();
    }

    void TearDown() override
    {
        // A test that never opened the panel leaves the pointer null, and deleting null does
        // nothing.
        delete panel;
        Registry::instance().remove<AmendmentChatViewController>(); // a running reply ends before the client's reset
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // Opens the panel for project 3105, report 501, and returns its controller once no loading
    // overlay is up. The check is an EXPECT because the ASSERT macros only work in functions that
    // return void. A test therefore goes on after a timeout here.
    AmendmentChatViewController& openPanel()
    {
        panel = new AmendmentChatView(QStringLiteral("3105"), QStringLiteral("501"), &window);
        panel->resize(600, 700);
        panel->show();
        EXPECT_TRUE(waitUntil([&] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        return *panel->controller();
    }

    // Parses the latest request's body. With no request it gives a null Json, so a comparison
    // fails with a readable message and last() is never called on an empty list.
    Json streamBody()
    {
        const auto requests = server.requestsTo(QString::fromLatin1(kAmendmentStream));
        return requests.isEmpty() ? Json() : Json::parse(requests.last().body.toStdString());
    }

    // The panel is a child of the window, and QPointer turns null if the widget is deleted
    // elsewhere, so TearDown cannot delete it twice.
    QPointer<AmendmentChatView> panel;
};

} // namespace

TEST_F(AmendmentPanel, TheButtonFollowsTheBoxesWhichKeepFiveHundredCharacters)
{
    AmendmentChatViewController& c = openPanel();
    // Valid box indexes run from 0 to 3; the index after the last gives null.
    ASSERT_NE(panel->box(3), nullptr);
    EXPECT_EQ(panel->box(4), nullptr);
    EXPECT_FALSE(panel->actionButton()->isEnabled());
    EXPECT_TRUE(panel->actionButton()->text().contains(QStringLiteral("生成修改建议")));
    panel->box(2)->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(panel->actionButton()->isEnabled()); // blanks alone send nothing
    // Only the third box has text at this point, so one filled box is enough and it need not be
    // the first.
    typeText(panel->box(2), QStringLiteral("改"));
    EXPECT_TRUE(panel->actionButton()->isEnabled());
    panel->box(2)->clear();
    EXPECT_FALSE(panel->actionButton()->isEnabled());

    // setPlainText leaves the cursor at the start. A limit that trimmed the tail would give "a"
    // and 499 of the old characters, which is still 500 long, so the whole text is compared and
    // not its length.
    panel->box(0)->setPlainText(QString(500, u'字'));
    QTest::keyClick(panel->box(0), Qt::Key_A); // at the start: the typed character is the one refused
    EXPECT_EQ(panel->box(0)->toPlainText(), QString(500, u'字'));
    panel->box(1)->setPlainText(QStringLiteral("第一行"));
    // Without this move the cursor would still be at the start, and the new line would come before
    // the text.
    panel->box(1)->moveCursor(QTextCursor::End);
    QTest::keyClick(panel->box(1), Qt::Key_Return); // Enter adds a line
    EXPECT_EQ(panel->box(1)->toPlainText(), "第一行\n");
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kAmendmentStream)).isEmpty());
    EXPECT_EQ(c.mode, "form");
}

TEST_F(AmendmentPanel, SendsTheFilledBoxesInOrderAndFollowsTheProgressToTheEnd)
{
    // put() is called with the interface type, so the cast gets back to the recorder and its list.
    // The Registry takes the object over; the pointer here only reads it.
    auto* outline = static_cast<RecordingOutline*>(
        Registry::instance().put<ReportOutlineReload>(std::make_unique<RecordingOutline>()));
    AmendmentChatViewController& c = openPanel();
    // The four boxes cover padded text, blanks only, an untouched box and two lines. The blank and
    // the empty box are left out of "inputs", while the padding and the inner newline are sent
    // unchanged.
    panel->box(0)->setPlainText(QStringLiteral(" 改标题 "));
    panel->box(1)->setPlainText(QStringLiteral("  "));
    panel->box(3)->setPlainText(QStringLiteral("补充\n数据"));
    QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(received(QString::fromLatin1(kAmendmentStream), 1));
    EXPECT_EQ(streamBody(),
        (Json{{"project_id", "3105"}, {"report_id", "501"}, {"inputs", Json::array({" 改标题 ", "补充\n数据"})}}));
    // Sending clears the boxes it sent, 0 and 3. Box 1 was skipped as blank and keeps its two
    // spaces.
    EXPECT_EQ(c.textInputs, (QStringList{"", "  ", "", ""}));
    EXPECT_EQ(c.mode, "step");
    EXPECT_FALSE(panel->actionButton()->isEnabled());
    EXPECT_TRUE(panel->actionButton()->text().contains(QStringLiteral("执行中...")));

    // The second step as the panel shows it.
    const auto progressTitle = [&] {
        // The label is looked up afresh on each poll, and a missing one reads as an empty title,
        // so the wait can begin before the progress is drawn.
        const auto* title = panel->findChild<QLabel*>(QStringLiteral("progressTitle"));
        return title ? title->text() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return progressTitle().contains(QStringLiteral("定位")); }, 10000))
        << progressTitle().toStdString() << " at step " << c.step();
    // These marks are read straight after the wait, while one task is done and another still runs;
    // later steps change them.
    EXPECT_NE(panel->findChild<QLabel*>(QStringLiteral("taskDone")), nullptr);
    EXPECT_NE(panel->findChild<QLabel*>(QStringLiteral("taskRunning")), nullptr);

    ASSERT_TRUE(waitUntil([&] { return !c.engine().isAnswering(); }, 10000));
    // The final step is 5, one more than the four done marks counted below.
    EXPECT_EQ(c.step(), 5);
    EXPECT_EQ(outline->calls, (QStringList{"clear", "tree"}));
    // The button is polled separately, since the end of the answer does not prove that the panel
    // has already redrawn.
    ASSERT_TRUE(waitUntil([&] { return panel->actionButton()->text().contains(QStringLiteral("去查看")); }))
        << panel->actionButton()->text().toStdString();
    EXPECT_EQ(panel->findChildren<QLabel*>(QStringLiteral("taskDone")).size(), 4);
    EXPECT_TRUE(panel->actionButton()->isEnabled());
}

TEST_F(AmendmentPanel, FailuresSetTheHeadline)
{
    AmendmentChatViewController& c = openPanel();
    // No answer is set for this request, so the failure comes from the server's own reply to this
    // text.
    panel->box(0)->setPlainText(QStringLiteral("这里会出错"));
    QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return c.isFailed; }, 10000));
    EXPECT_EQ(c.progress["title"], "错误信息：修改内容生成失败");
    ASSERT_TRUE(waitUntil([&] { return panel->findChild<QLabel*>(QStringLiteral("taskFailed")) != nullptr; }));
    // Waiting for the answer to end, and not just for the failed flag, makes sure no reply is
    // running when the second send starts.
    ASSERT_TRUE(waitUntil([&] { return !c.engine().isAnswering(); }, 10000));
    EXPECT_FALSE(panel->actionButton()->isEnabled());

    // A refused request also fails the run, with its own headline.
    server.answer("POST", QString::fromLatin1(kAmendmentStream), devserver::Reply::status(500));
    // The button is disabled at this point, so the second run fills the controller's input and
    // calls sendMsg() directly.
    c.textInputs[0] = QStringLiteral("再试");
    c.sendMsg();
    // The flag must be cleared by the send itself. Otherwise the wait below would pass at once on
    // the first run's failure.
    EXPECT_FALSE(c.isFailed);
    ASSERT_TRUE(waitUntil([&] { return c.isFailed; }));
    // Only the fixed start is compared, because the reason follows it.
    EXPECT_TRUE(c.progress["title"].get<QString>().startsWith(QStringLiteral("流请求失败：")));
}

TEST_F(AmendmentPanel, ClosingWhileRunningAsksAndTheWritingsEndEndsBusy)
{
    AmendmentChatViewController& c = openPanel();
    // The reply sends one event and then holds the connection open, so it cannot finish while the
    // test works on the dialog.
    server.answer("POST", QString::fromLatin1(kAmendmentStream),
        devserver::Reply::stream({devserver::streamEvent({{"event", "think"}, {"data", "想"}})}).withKeepOpen());
    panel->box(0)->setPlainText(QStringLiteral("改"));
    QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(received(QString::fromLatin1(kAmendmentStream), 1));
    ASSERT_TRUE(c.engine().isAnswering());
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("amendmentClose")), Qt::LeftButton);
    QPushButton* cancel = confirmButton(false);
    ASSERT_NE(cancel, nullptr);
    EXPECT_NE(window.findChild<ConfirmDialog*>()->findChild<QLabel*>(), nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(c.engine().isAnswering());

    // The bus carries the event as JSON text, so the ids are wrapped in a "chapter_end" object and
    // dumped to a string.
    auto writing = [](const char* project, const char* report) {
        return QString::fromStdString(
            Json{{"event", "chapter_end"}, {"data", {{"project_id", project}, {"report_id", report}}}}.dump());
    };
    eventBus().fire(BusModel{QStringLiteral("thread_auto_write_report"), writing("3105", "502")});
    // Queued bus events are delivered before the check; without this the answer would still be
    // running simply because nobody had heard the event.
    testing_support::deliverQueued();
    EXPECT_TRUE(c.engine().isAnswering()); // another report's writing
    eventBus().fire(BusModel{QStringLiteral("thread_auto_write_report"), writing("3105", "501")});
    // The server still holds the stream open, so it is the bus event that ends the answer.
    EXPECT_TRUE(waitUntil([&] { return !c.engine().isAnswering(); }));
}

// The form keeps its place when the engine scrolls its lists to their ends (as after the history
// load): "修改意见 1" stays in sight in a low panel.
TEST_F(AmendmentPanel, TheFormOpensAtItsTopWhatEverTheEngineScrolls)
{
    // Made before the panel, so the timers the engine starts are already under the test's control.
    ManualTimers timers; // the engine's scroll throttle and settle pause
    AmendmentChatViewController& c = openPanel();
    panel->resize(600, 260);
    QScrollBar* bar = panel->findChild<QScrollArea*>(QStringLiteral("BodyBox"))->verticalScrollBar();
    // The content has to overflow first. With nothing to scroll, the bar would stay at 0 and the
    // final check would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    c.engine().scroll().scrollToBottom();
    timers.advance(1s); // past the throttle and the pause: the engine's lists scroll
    // Every scroll the engine started has ended.
    ASSERT_TRUE(waitUntil([&] {
        // With no animation under the panel this holds at once; otherwise it waits until none is
        // running.
        const auto animations = panel->findChildren<QAbstractAnimation*>();
        return std::none_of(animations.cbegin(), animations.cend(),
            [](const QAbstractAnimation* animation) { return animation->state() == QAbstractAnimation::Running; });
    }));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(AmendmentPanel, TheKnowledgeDialogShowsTheProjectPanelAndItsCloseStopsNothing)
{
    AmendmentChatViewController& c = openPanel();
    server.answer("POST", QString::fromLatin1(kAmendmentStream),
        devserver::Reply::stream({devserver::streamEvent({{"event", "think"}, {"data", "想"}})}).withKeepOpen());
    panel->box(0)->setPlainText(QStringLiteral("改"));
    QTest::mouseClick(panel->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(received(QString::fromLatin1(kAmendmentStream), 1));
    QPushButton* chip = nullptr;
    for (auto* button : panel->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("AI知识库"))
            chip = button;
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    KgCom* knowledge = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (knowledge = window.findChild<KgCom*>()) != nullptr; }));
    EXPECT_EQ(knowledge->findChild<QWidget*>(QStringLiteral("kgComPlaceholder")), nullptr);
    // The walk climbs from the knowledge panel to the enclosing ConfirmDialog and ends on null if
    // there is none. QPointer is needed because closing may delete the dialog, which the wait
    // below accepts as closed.
    QPointer<QWidget> dialogBox = knowledge; // the dialog around the panel, its header above the body
    while (dialogBox && !qobject_cast<ConfirmDialog*>(dialogBox.data()))
        dialogBox = dialogBox->parentWidget();
    ASSERT_NE(dialogBox, nullptr);
    // The search starts from the dialog because the panel has a close button with the same object
    // name, and clicking that one would ask about stopping the run.
    QTest::mouseClick(dialogBox->findChild<QPushButton*>(QStringLiteral("amendmentClose")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogBox.isNull() || !dialogBox->isVisible(); }));
    for (auto* label : window.findChildren<QLabel*>()) // no question about stopping
        EXPECT_FALSE(label->isVisible() && label->text().contains(QStringLiteral("中止修改")));
    EXPECT_TRUE(c.engine().isAnswering());
}

TEST_F(AmendmentPanel, HistoryListsTheRunsOrShowsTheRefusal)
{
    // The view starts loading in its constructor, so it must already report loading here, and
    // every answer below is set before the next view is made.
    auto* view = new AmendmentHistoryView(QStringLiteral("3105"), QStringLiteral("501"), &window);
    EXPECT_TRUE(view->isLoading());
    ASSERT_NE(view->findChild<QLabel*>(QStringLiteral("historyLoading")), nullptr);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("historyLoading"))->text(), QStringLiteral("加载中..."));
    QLabel* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = view->findChild<QLabel*>(QStringLiteral("historyCard"))); }));
    ASSERT_EQ(view->historyList().size(), 1u);
    // One run becomes one card: its inputs are numbered from 1 and joined by a newline.
    EXPECT_EQ(
        card->text(), "修改意见1： 把第一章的标题改为“项目背景与意义”\n修改意见2： 第二段补充政策背景，并注明出处");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("historyTime"))->text(), "时间：2025-02-21 15:30:00");
    delete view;

    server.answer(
        "GET", QStringLiteral("/im-p/api/v1/project/report/modify_log"), devserver::Reply::failure(3, "无权查看"));
    view = new AmendmentHistoryView(QStringLiteral("3105"), QStringLiteral("501"), &window);
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(Overlay::instance().text(), "无权查看");
    EXPECT_TRUE(view->historyList().empty());
    server.answer("GET", QStringLiteral("/im-p/api/v1/project/report/modify_log"), devserver::Reply::status(502));
    auto* failing = new AmendmentHistoryView(QStringLiteral("3105"), QStringLiteral("501"), &window);
    EXPECT_TRUE(waitUntil([&] { return !failing->isLoading(); })); // loading ends on a transport failure too
    delete failing;
    delete view;

    server.answer(
        "GET", QStringLiteral("/im-p/api/v1/project/report/modify_log"), devserver::Reply::envelope(Json::array()));
    auto* empty = new AmendmentHistoryView(QStringLiteral("3105"), QStringLiteral("501"), &window);
    // An empty list produces no card to wait for, so the disappearing loading label marks the end.
    ASSERT_TRUE(waitUntil([&] { return empty->findChild<QLabel*>(QStringLiteral("historyLoading")) == nullptr; }));
    EXPECT_FALSE(empty->isLoading());
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("historyCard")), nullptr); // a blank body
    delete empty;
}

// The pane lies over the form and its progress: a code in a reply (heard on the bus from any
// chat) leaves it closed.
TEST_F(AmendmentPanel, AReplysCodeLeavesThePaneOverTheFormClosed)
{
    AmendmentChatViewController& c = openPanel();
    eventBus().fire(BusModel{QStringLiteral("open_sandbox"), std::nullopt});
    // Delivery is forced first, so the two checks run after the event has been heard. They cover
    // both the flag and the pane widget.
    testing_support::deliverQueued();
    EXPECT_FALSE(c.preview().showSandbox);
    EXPECT_EQ(panel->sandbox(), nullptr);
}
