// The expert panel on the demo server: start-up, the send's body, the panel guard, the association
// check with its overlay, the switch, the greeting and its questions, the keys of the input box,
// the code tiles and the preview pane, and the workspace drawer that hosts it.
#include "../project_pages/pages_fixture.h"

#include "components/chat/answer_body.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_code_cards.h"
#include "components/chat/panel_layout.h"
#include "components/chat/sandbox2.h"
#include "components/chat_engine/preview_controller.h"
#include "components/expert/chat/expert_chat_view.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "pages/project_info/session_list/menu/foot_tab_menu.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/web_view/embedded_web_view.h"

#include "in_sight.h"
#include "requests_sent.h"

#include "await.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The fixture and the tests read the demo server's request log by these paths: the stream carries
// a sent question, the count is asked before it while the association switch is on.
constexpr auto kExpertStream = "/im-p/api/v1/expert/chat/stream";
constexpr auto kExpertCount = "/im-p/api/v1/expert/statistics_pkg_count";

// Each test builds its own panel inside the inherited window, usually through openPanel(), and
// reads the results from three places: the controller, the widgets and the server's log of
// requests. The replies arrive through the event loop, so a check that depends on one waits for it
// first.
class ExpertPanel : public PagesTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the window shown below belongs to it. The window has to be
        // shown because Qt reports a child as not visible while its parent is hidden, and several
        // checks rest on isVisible().
        PagesTest::SetUp();
        // The factory yields no view, so the tests run without a real embedded web view.
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        window.show();
    }

    void TearDown() override
    {
        // The view goes before its controller, which it still uses. Deleting a null pointer does
        // nothing, so a test that never set `panel` passes through here as well.
        delete panel;
        Registry::instance().remove<ExpertChatViewController>(); // a running reply ends before the client's reset
        // The factory is set through a free function and outlives the fixture, so it is emptied
        // here, or the next test would inherit the lambda from SetUp().
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // The panel for `project` once its record, its experts and its log have arrived.
    ExpertChatViewController& openPanel(const QString& project = QStringLiteral("3106"))
    {
        // The window is the Qt parent, but TearDown() deletes the panel first; a deleted child
        // leaves its parent's list, so it is not deleted twice.
        panel = new ExpertChatView(project, &window);
        panel->resize(1000, 760);
        panel->show();
        ExpertChatViewController& c = *panel->controller();
        // The experts, the chosen expert and the messages arrive separately, so all three are
        // awaited. A send with no expert chosen is refused, which would fail the tests that send
        // right after opening.
        EXPECT_TRUE(
            waitUntil([&] { return !c.expertList.empty() && c.expertId == "e-1" && !c.engine().messages().empty(); }));
        EXPECT_TRUE(waitUntil([&] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        // The start-up's own requests are dropped, so the tests count from zero: an expected "1"
        // then means the request the test itself caused.
        server.clearRequests();
        return c;
    }

    // Types `text` and presses the main Enter in the input box.
    void sendWithEnter(const QString& text)
    {
        ComposerField* field = panel->composer()->field();
        field->setPlainText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Gives the body of the stream request at index `at` since the log was last cleared. When
    // there is none it gives a null Json, so a comparison fails with a readable message instead of
    // an index out of range.
    Json streamBody(int at = 0)
    {
        const auto requests = server.requestsTo(QString::fromLatin1(kExpertStream));
        return at < requests.size() ? Json::parse(requests[at].body.toStdString()) : Json();
    }

    // Searches the whole window and passes over hidden overlays. The null result when none is
    // shown lets waitUntil() use the call directly as its condition.
    QWidget* shownOverlay()
    {
        for (auto* overlay : window.findChildren<QWidget*>(QStringLiteral("associationOverlay")))
            if (overlay->isVisible())
                return overlay;
        return nullptr;
    }

    // Becomes null by itself when the view is destroyed, so a later delete cannot reach a dead
    // object.
    QPointer<ExpertChatView> panel;
};

// Gives the top-level keys in the order the Json iterates them. The expected list in the test is
// not alphabetical, so the comparison checks the order of insertion as well as the names.
std::vector<std::string> keysOf(const Json& body)
{
    std::vector<std::string> keys;
    for (const auto& item : body.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace

TEST_F(ExpertPanel, StartsUpWithTheRecordTheExpertsAndTheLog)
{
    // Built by hand and not through openPanel(), which would wait past the title's first state and
    // clear the list request examined below.
    auto* view = new ExpertChatView(QStringLiteral("3106"), &window);
    panel = view;
    auto* title = view->findChild<QPushButton*>(QStringLiteral("projectTitle"));
    ASSERT_NE(title, nullptr);
    // No event loop has run since the constructor, so no reply can have been handled yet and the
    // title still shows its initial text.
    EXPECT_EQ(title->text(), "项目管理"); // before the record
    ExpertChatViewController& c = *view->controller();
    ASSERT_TRUE(waitUntil([&] { return !c.expertList.empty(); }));
    EXPECT_TRUE(waitUntil([&] { return title->text() == "智慧园区能耗监测平台"; })) << title->text().toStdString();
    const auto lists = server.requestsTo(QStringLiteral("/im-p/api/v1/expert/list"));
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].query.queryItemValue(QStringLiteral("name")), "");
    EXPECT_EQ(lists[0].query.queryItemValue(QStringLiteral("page")), "1");
    EXPECT_EQ(lists[0].query.queryItemValue(QStringLiteral("page_size")), "999999999");
    EXPECT_EQ(c.expertLabel(), "项目顾问");
    // The label is looked up in the expert list by id; an id that is not in the list gives the
    // "nothing chosen" text.
    c.expertId = QStringLiteral("nobody");
    EXPECT_EQ(c.expertLabel(), "未选择专家");
    EXPECT_TRUE(c.isConnectPKG);
    // Taking the switch's state from the loaded data must not save it back; the save belongs to
    // isConnectPKGChange().
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/updata_prompt")).isEmpty());
}

TEST_F(ExpertPanel, EnterSendsTheEightKeysAfterTheCountAndStreamsTheAnswer)
{
    ExpertChatViewController& c = openPanel();
    QStringList captions;
    // The checking caption is short-lived and may be replaced before the stream request arrives,
    // so each change is recorded as it happens instead of reading the overlay afterwards.
    QObject::connect(&Overlay::instance(), &Overlay::changed, panel, [&] { captions << Overlay::instance().text(); });
    sendWithEnter(QStringLiteral("项目进度如何？"));
    ASSERT_TRUE(received(QString::fromLatin1(kExpertStream), 1));
    const Json body = streamBody();
    EXPECT_EQ(keysOf(body),
        (std::vector<std::string>{
            "inp", "project_id", "expert_id", "ex", "pid", "path", "project_p_ids", "association_knowledge"}));
    EXPECT_EQ(body["inp"], "项目进度如何？");
    EXPECT_EQ(body["expert_id"], "e-1");
    EXPECT_EQ(body["association_knowledge"], 1); // the count was 2
    EXPECT_TRUE(captions.contains(QStringLiteral("检测中...")));
    EXPECT_EQ(server.requestsTo(QString::fromLatin1(kExpertCount)).size(), 1);
    EXPECT_TRUE(panel->composer()->field()->toPlainText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !c.engine().isAnswering(); }));
    const Json answer = c.engine().messages().at(c.engine().messages().size() - 1);
    EXPECT_NE(answer["content"]["content"].get<std::string>().find("```mermaid"), std::string::npos);
    EXPECT_EQ(answer["id"].get<std::string>().size(), 6u);
}

TEST_F(ExpertPanel, RefusalsAndTheAssociationSwitch)
{
    ExpertChatViewController& c = openPanel();
    // Without an expert the send is refused before anything leaves, and the typed text stays in
    // the field for another try.
    c.expertId.clear();
    sendWithEnter(QStringLiteral("问"));
    EXPECT_EQ(Overlay::instance().text(), "请选择专家");
    EXPECT_EQ(panel->composer()->field()->toPlainText(), "问");

    // The switch off: no count, association_knowledge 0.
    c.expertId = QStringLiteral("e-1");
    // Set directly, not through isConnectPKGChange(), so no save is sent here and the first save
    // in the log further down is the one the test asks for.
    c.isConnectPKG = false;
    sendWithEnter(QStringLiteral("问"));
    ASSERT_TRUE(received(QString::fromLatin1(kExpertStream), 1));
    EXPECT_EQ(streamBody()["association_knowledge"], 0);
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kExpertCount)).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !c.engine().isAnswering(); }));

    c.isConnectPKGChange(true);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/updata_prompt"), 1));
    const auto saved
        = Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/updata_prompt"))[0].body.toStdString());
    // The whole object is compared, so an additional key would fail the test too. The switch
    // travels as a number: true becomes 1.
    EXPECT_EQ(saved, (Json{{"project_id", "3106"}, {"association_knowledge", 1}}));
    EXPECT_TRUE(waitUntil([] { return Overlay::instance().text() == "修改成功"; }));
}

// Project 3105 has no ticked file: the overlay asks; "取消" keeps text and chips, "继续" sends 1.
TEST_F(ExpertPanel, ACountOfNoneAsksBeforeSending)
{
    ExpertChatViewController& c = openPanel(QStringLiteral("3105"));
    // One finished attachment, followed through both outcomes: it must survive the cancel and then
    // travel with the question once the user continues.
    c.engine().inputFiles = Json::array({Json{{"name", "a.png"}, {"ext", "png"}, {"status", "success"}}});
    sendWithEnter(QStringLiteral("先问一句"));
    QWidget* overlay = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (overlay = shownOverlay()); }));
    EXPECT_TRUE(c.engine().isAutoFiltering());
    // The engine is called directly, so the field keeps the first question. While the overlay
    // waits for its answer a second send is refused, and the caption is already there when the
    // call returns, so nothing is awaited.
    c.engine().input = QStringLiteral("又一句");
    c.engine().sendMsg(SendMode::Normal);
    EXPECT_EQ(Overlay::instance().text(), "请等待自动过滤结束。");
    overlay->findChild<QPushButton*>(QStringLiteral("associationCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return !c.engine().isAutoFiltering(); }));
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kExpertStream)).isEmpty());
    EXPECT_EQ(panel->composer()->field()->toPlainText(), "先问一句");
    EXPECT_EQ(c.engine().inputFiles.size(), 1u);
    EXPECT_FALSE(c.engine().isAnswering());

    QTest::keyClick(panel->composer()->field(), Qt::Key_Return);
    // The overlay is looked up again, since the pointer from the first round may no longer be
    // valid after the cancel.
    ASSERT_TRUE(waitUntil([&] { return (overlay = shownOverlay()); }));
    overlay->findChild<QPushButton*>(QStringLiteral("associationContinue"))->click();
    ASSERT_TRUE(received(QString::fromLatin1(kExpertStream), 1));
    // The value follows the switch and the user's consent, not the count: the project has no
    // ticked file, yet continuing sends 1.
    EXPECT_EQ(streamBody()["association_knowledge"], 1);
    // "ex" is JSON text inside the JSON body, so it is parsed a second time; its single entry is
    // the attached file.
    EXPECT_EQ(Json::parse(streamBody()["ex"].get<std::string>()).size(), 1u);
    EXPECT_TRUE(c.engine().inputFiles.empty());
}

TEST_F(ExpertPanel, KeysOfTheInputBox)
{
    ExpertChatViewController& c = openPanel();
    // With the switch off, Enter goes straight to the stream, so neither a count request nor the
    // overlay can disturb the checks of the keys.
    c.isConnectPKG = false;
    ComposerField* field = panel->composer()->field();
    field->setPlainText(QStringLiteral("abcd"));
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter does nothing
    EXPECT_EQ(field->toPlainText(), "abcd");
    // Positions 1 to 3 of "abcd" select "bc". Shift+Enter replaces the selection with a line
    // break, which gives "a\nd" and leaves the caret at 1 + 1 = 2.
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), "a\nd");
    EXPECT_EQ(field->textCursor().position(), 2);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true); // a repeat sends nothing
    QApplication::sendEvent(field, &held);
    // Queued work runs first, so a send that was merely postponed would show up. The two checks
    // then cover requests still under way and requests that have already arrived.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kExpertStream)).isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(received(QString::fromLatin1(kExpertStream), 1));
    EXPECT_EQ(streamBody()["inp"], "a\nd");
}

TEST_F(ExpertPanel, TheGreetingFollowsTheChosenExpertAndItsQuestionsSend)
{
    ExpertChatViewController& c = openPanel();
    c.isConnectPKG = false;
    // The log is cut down to its first message, so the greeting lands at index 1 and the sizes
    // below are exact.
    const std::vector<Json> root{c.engine().messages().at(0)};
    c.engine().setMessages(root);
    c.expertChange(c.expertList[2]["value"].get<QString>());
    ASSERT_EQ(c.engine().messages().size(), 2);
    const Json greeting = c.engine().messages().at(1);
    EXPECT_EQ(greeting["noRemake"], true);
    EXPECT_EQ(greeting["content"]["content"], c.expertList[2]["desc"]);
    c.expertChange(c.expertList[3]["value"].get<QString>());
    // Still two messages: choosing another expert replaces the greeting instead of adding a second
    // one.
    ASSERT_EQ(c.engine().messages().size(), 2);
    EXPECT_EQ(c.engine().messages().at(1)["content"]["content"], c.expertList[3]["desc"]);

    MessageCard* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = panel->messageList()->card(1)) != nullptr; }));
    QStringList buttons;
    for (auto* button : card->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_FALSE(buttons.contains(QStringLiteral("重新生成")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("添加知识库")));
    const QString first = QStringLiteral("1、") + c.recommendList.value(0);
    ASSERT_TRUE(buttons.contains(first));
    for (auto* button : card->findChildren<QPushButton*>())
        if (button->text() == first) {
            button->click(); // the send rebuilds the list: nothing of the card is read after
            break;
        }
    ASSERT_TRUE(received(QString::fromLatin1(kExpertStream), 1));
    // The "1、" belongs to the button's label; the question is sent without it.
    EXPECT_EQ(streamBody()["inp"].get<QString>(), c.recommendList.value(0));
}

TEST_F(ExpertPanel, CodeTilesWriteThePreviewAndOpenItOnlyForTheLastAnswerWhileBusy)
{
    ExpertChatViewController& c = openPanel();
    // The cards and the body stand outside the panel but write to the panel's own preview
    // controller, so a tap on them opens the panel's pane. The body is declared after the cards it
    // points to and is therefore destroyed before them.
    PanelCodeCards cards(&c.engine(), &c.preview());
    AnswerBody body(0, &cards);
    body.setAllCodeTiles(true);
    int opened = 0;
    Subscription listening = eventBus().on(panel, [&opened](const BusModel& message) {
        if (message.name == QStringLiteral("open_sandbox"))
            ++opened;
    });
    // Gives two code elements: the inline "x + 1", which has no language, and the fenced block.
    // The block's tile shows its language up to the hyphen, "abc", while the preview keeps it
    // whole as "language-abc-def".
    body.setAnswer(QStringLiteral("用 `x + 1` 计算：\n\n```abc-def\ncode\n```\n"));
    EXPECT_TRUE(body.toPlainText().contains(QStringLiteral("无语言类型 代码实现")));
    EXPECT_TRUE(body.toPlainText().contains(QStringLiteral("abc 代码实现")));
    ASSERT_EQ(body.codes().size(), 2u);
    EXPECT_EQ(c.preview().sandboxData["type"], "language-abc-def"); // the last drawn
    // A growing answer re-lays its tail only; inline code keeps its place among the code elements.
    body.setAnswer(QStringLiteral("用 `x + 1` 计算：\n\n```abc-def\ncode\n```\n\n再用 `y` 。\n"));
    ASSERT_EQ(body.codes().size(), 3u);
    EXPECT_EQ(body.codes()[0]["content"], "x + 1");
    EXPECT_EQ(body.codes()[2]["content"], "y");
    // An opening event could still be queued, so the queue is emptied before the count is trusted
    // to be zero.
    testing_support::deliverQueued();
    EXPECT_EQ(opened, 0); // not answering: nothing opens
    // The tap below opens the pane on purpose, so listening ends here; the handler also holds a
    // reference to the local counter.
    listening.cancel();

    // A tap opens the pane even though no answer is running. Element 0 is the inline code without
    // a language, so the type is null and the pane shows its "no preview" label.
    cards.codeCardTapped(body.codes()[0]);
    EXPECT_TRUE(c.preview().showSandbox);
    EXPECT_EQ(c.preview().codeOrPreview, PreviewController::kPreviewTab);
    EXPECT_TRUE(c.preview().sandboxData["type"].is_null());
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() != nullptr; }));
    EXPECT_FALSE(panel->sandbox()->findChild<QPushButton*>(QStringLiteral("sandboxBack"))->isVisible());
    auto* none = panel->sandbox()->findChild<QLabel*>(QStringLiteral("sandboxNoPreview"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), "暂不支持该代码类型预览");

    // The pane's own tab button builds the pane again on the code tab.
    QPointer<Sandbox2> first = panel->sandbox();
    for (auto* button : first->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("代码"))
            button->click();
    // Both conditions are needed: between the old pane and the new one there may be none at all,
    // and the old one may still be there just after the click.
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() && panel->sandbox() != first; }));
    EXPECT_EQ(c.preview().codeOrPreview, PreviewController::kCodeTab);
    for (auto* button : panel->sandbox()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("代码")) {
            EXPECT_TRUE(button->isChecked());
        }
    }
}

TEST_F(ExpertPanel, TheWorkspaceDrawerHostsThePanel)
{
    window.resize(560, 800);
    auto* page = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
    ASSERT_TRUE(waitUntil([&] { return page->footBar() != nullptr; }));
    page->footBar()->findChild<QToolButton*>(QStringLiteral("footTab_expert"))->click();
    // The drawer may be rebuilt while the page loads: the panel is looked up each time.
    const auto hosted = [page]() -> ExpertChatView* {
        // Null while there is no drawer or no panel in it yet, so the waits can call this at any
        // moment. `panel` stays unset in this test; the page holds the view.
        return page->sideDrawer() ? page->sideDrawer()->findChild<ExpertChatView*>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return hosted() && !hosted()->controller()->engine().messages().empty(); }));
    EXPECT_TRUE(waitUntil(
        [&] { return page->sideDrawer()->findChild<QWidget*>(QStringLiteral("expertChatPlaceholder")) == nullptr; }));
    EXPECT_EQ(hosted()->controller()->projectId, QStringLiteral("3106"));
    page->closeSideDrawer();
}

namespace {

// Every built card lies within the list's view and is at least the list's card width.
::testing::AssertionResult cardsFollowTheList(MessageList* list)
{
    const int view = list->viewport()->width();
    // The least width is the view less 20, but not under 200 and not over the card's maximum. A
    // view of 210 asks for 200, one of 600 asks for 580 unless the maximum is smaller.
    const int least = std::min(chat_card::kMaxWidth, std::max(200, view - 20));
    // Cards before the first built one have no widget to measure. With nothing to measure the
    // check succeeds, so the caller makes sure beforehand that the list has cards.
    for (int i = list->firstBuiltCard(); i < list->cardCount(); ++i) {
        const MessageCard* card = list->card(i);
        // This is the card's left edge plus its width, so a card that exactly fills the view ends
        // at `view` and still passes.
        const int right = card->mapTo(list->viewport(), QPoint(card->width(), 0)).x();
        if (right > view || card->width() < least)
            return ::testing::AssertionFailure()
                << "card " << i << " is " << card->width() << " wide, ends at " << right << " in a view of " << view;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(ExpertPanel, CardsFollowTheListsWidthOnResizeAndWithThePreviewPane)
{
    ExpertChatViewController& c = openPanel();
    MessageList* list = panel->messageList();
    ASSERT_GT(list->cardCount(), 0);
    EXPECT_TRUE(cardsFollowTheList(list));
    // Shrinks, grows and shrinks again, ending at the 1000 pixels the panel started with. The
    // layout follows the resize with a delay, hence the wait; the streamed second call is
    // evaluated on failure and names the card that did not follow.
    for (const int width : {700, 1300, 1000}) {
        panel->resize(width, 760);
        EXPECT_TRUE(waitUntil([&] { return bool(cardsFollowTheList(list)); })) << cardsFollowTheList(list);
    }

    // The pane beside the conversation narrows the list; closed, the list and its cards widen again.
    const int whole = list->viewport()->width();
    c.preview().showSandboxChange(true);
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() != nullptr && list->viewport()->width() < whole; }));
    EXPECT_EQ(panel->sandbox()->width(), panel_layout::kPaneWidth);
    EXPECT_TRUE(waitUntil([&] { return bool(cardsFollowTheList(list)); })) << cardsFollowTheList(list);
    c.preview().showSandboxChange(false);
    ASSERT_TRUE(waitUntil([&] { return list->viewport()->width() == whole; }));
    EXPECT_TRUE(waitUntil([&] { return bool(cardsFollowTheList(list)); })) << cardsFollowTheList(list);

    // In a host too narrow for both, the pane takes the host and the conversation keeps its width.
    panel->resize(560, 760);
    c.preview().showSandboxChange(true);
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() != nullptr && panel->sandbox()->width() == 560; }));
    // The pane lies over the list here instead of taking room from it: beside a pane 560 wide in a
    // host of 560 the list would have nothing left.
    EXPECT_GT(list->viewport()->width(), 500);
    c.preview().showSandboxChange(false);
}

// The floating panel can be as narrow as 200 pixels: the expert picker and the knowledge base box
// stay whole at every width, side by side where they fit and one under the other where not.
TEST_F(ExpertPanel, TheExpertStripKeepsItsControlsWholeAtEveryWidth)
{
    openPanel();
    auto* picker = panel->findChild<QWidget*>(QStringLiteral("expertPicker"));
    auto* association = panel->findChild<QWidget*>(QStringLiteral("associationBox"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(association, nullptr);
    for (const int width : {200, 280, 360, 1000}) {
        // Adds the current width to each failure message in this round, since the checks
        // themselves do not mention it.
        SCOPED_TRACE(width);
        panel->resize(width, 760);
        // A resize merely schedules the inner layouts, so the positions are read after they have
        // settled; otherwise the check would measure the previous width's arrangement.
        testing_support::settleLayouts();
        for (const QWidget* part : {picker, association})
            EXPECT_TRUE(testing_support::wholeInSight(part, panel))
                << testing_support::describeIn(part, panel).toStdString();
    }
}
