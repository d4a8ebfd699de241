// The workspace page on the demo server: its cards, the composer, the collect star, the code
// cards' host with and without an open workspace, and the preview pane's saving.
#include "../project_pages/pages_fixture.h"
#include "../server_access/fast_socket_timing.h"

#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/message_list.h"
#include "components/chat/sandbox.h"
#include "components/chat_engine/preview_controller.h"
#include "components/chat_engine/scroll_follower.h"
#include "components/common/elided_label.h"
#include "pages/app_main/unread_badge.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/project_manager/view/workspace_code_cards.h"
#include "pages/project_info/project_manager/view/workspace_layout.h"
#include "pages/project_info/project_manager/view/workspace_session_actions.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"
#include "utils/web_view/embedded_web_view.h"

#include "await.h"
#include "first_paint.h"
#include "in_sight.h"
#include "manual_timers.h"
#include "typing.h"

#include <fake_file_dialogs.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Gives each test a fresh socket client and two known sessions of project 3106, fetched from the
// demo server before a page opens.
class WorkspacePageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        WebsocketClient::resetForTests(quietSocketTiming()); // on this test's server, with the usual heartbeat
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        // Fetched through the API itself, so the tests use the ids and names the server really has
        // and not literals.
        const SessionListModel sessions = await(ProjectMaterialAPI::getSessionList({{"project_id", "3106"}}));
        // Guards the two indexed reads below. When a fatal assertion fails in SetUp, gtest skips
        // the test body, so no test runs on empty sessions.
        ASSERT_EQ(sessions.data.size(), 2);
        session = sessions.data[1]; // a question and its answer
        otherSession = sessions.data[0];
    }

    void TearDown() override
    {
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
        // The client outlives the fixture, so it is reset once more after the base has gone down;
        // otherwise it would go into the next test with this one's state.
        WebsocketClient::resetForTests(quietSocketTiming());
    }

    // An empty sessionId stands for the fixture's main session. The type goes to the page
    // unchanged; "look" is the value that hides the composer.
    ProjectManagerPage* openWorkspace(const QString& type = {}, const QString& sessionId = {})
    {
        auto* page = open<ProjectManagerPage>(QStringLiteral("/project_manager"),
            {{"project_id", "3106"}, {"session_id", sessionId.isEmpty() ? session.id : sessionId}, {"type", type}});
        // Both are needed: a page may be visible before its controller has started, and the tests
        // read from the controller at once.
        EXPECT_TRUE(waitUntil([&] { return page->controller().isStarted() && page->isVisible(); }));
        return page;
    }

    // The session with two cards, the default for openWorkspace(); otherSession is there for the
    // tests that move between two.
    SessionItemModel session;
    SessionItemModel otherSession;
};

} // namespace

TEST(WorkspaceLayout, WidthClassesPanesAndDragBounds)
{
    // The bound belongs to the narrow side: 600 is narrow, 601 is not.
    EXPECT_TRUE(workspace_layout::isNarrow(600));
    EXPECT_FALSE(workspace_layout::isNarrow(601));
    EXPECT_EQ(workspace_layout::paneWidth(1400, 900), 832);
    EXPECT_EQ(workspace_layout::paneWidth(500, 900), 450);
    EXPECT_EQ(workspace_layout::popupWidth(1400), 426);
    // The room to share, the width the pane wants, and the expected width of each. Column and pane
    // add up to the room in each row.
    struct ShareRow {
        int room, wanted, column, pane;
    };
    // Room for both; the pane gives way; no room for both: the pane takes the area.
    for (const ShareRow row : {ShareRow{1342, 0, 1342, 0}, ShareRow{1342, 932, 410, 932}, ShareRow{1042, 932, 320, 722},
             ShareRow{502, 504, 0, 502}}) {
        // Traced: 1342 less 932 leaves the column 410. At 1042 only 110 would be left, so the
        // column keeps 320 and the pane shrinks to 722. At 502 the column gets 0 and the pane the
        // whole room.
        const auto [column, pane] = workspace_layout::shareArea(row.room, row.wanted);
        EXPECT_EQ(std::pair(column, pane), std::pair(row.column, row.pane)) << row.room << " " << row.wanted;
    }
    struct DragRow {
        double y;
        int direction;
    };
    // For a height of 1000 the positions 100 to 800 are at rest, both ends included; 99 gives -1
    // and 801 gives 1.
    for (const DragRow row : {DragRow{99, -1}, DragRow{100, 0}, DragRow{800, 0}, DragRow{801, 1}})
        EXPECT_EQ(workspace_layout::dragDirection(row.y, 1000), row.direction) << row.y;
}

// The workspace's first frame holds the whole left column: its entries, the socket light and
// the notification entry with its badge as it will be.
TEST_F(WorkspacePageTest, TheFirstFrameHoldsTheWholeLeftColumn)
{
    // Set up before navigating, so that the timers started by opening the page are in the test's
    // hands.
    ManualTimers timers;
    // Goes through the router directly, because openWorkspace() returns after the page is visible,
    // which is too late to catch its first paint.
    Router::instance().toNamed(
        QStringLiteral("/project_manager"), {{"project_id", "3106"}, {"session_id", session.id}, {"type", QString()}});
    auto* page = qobject_cast<ProjectManagerPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    // Lists the visible parts of the left column as texts, in the order of the child widgets. A
    // page without its column yet gives an empty list, which then fails the comparison.
    const auto column = [page] {
        QStringList shown;
        LeftTabCom* menu = page->leftTab();
        if (!menu)
            return shown;
        for (const QWidget* part : menu->findChildren<QWidget*>()) {
            if (!part->isVisible())
                continue;
            // The entries count by their text, the badge by its number and the light by its
            // presence, so a badge that changes from one count to another shows up as a
            // difference.
            if (const auto* tab = qobject_cast<const QToolButton*>(part))
                shown << tab->text();
            else if (const auto* badge = qobject_cast<const UnreadBadge*>(part))
                shown << QStringLiteral("badge ") + badge->text();
            else if (part->objectName() == QLatin1String("socketLight"))
                shown << QStringLiteral("light");
        }
        return shown;
    };
    testing_support::FirstPaint first(page, column);
    ASSERT_TRUE(waitUntil([&] { return first.painted; }));
    // The reading at rest is meaningful only once the unread count has come; before that the badge
    // could still change.
    ASSERT_TRUE(waitUntil([&] { return page->leftTab() && page->leftTab()->unreadCountLoaded(); }));
    const QStringList atRest = column();
    // Equal lists mean that nothing was added, removed or renumbered after the first frame. The
    // loop below then makes sure that both are not merely empty.
    EXPECT_EQ(first.seen, atRest);
    for (const char* entry : {"←", "📝", "💬", "📚", "🗂", "📊", "light", "🔔"})
        EXPECT_TRUE(atRest.contains(QString::fromUtf8(entry))) << entry;
}

TEST_F(WorkspacePageTest, ShowsTheSessionsCardsAndHidesTheComposerForLook)
{
    ProjectManagerPage* page = openWorkspace();
    // The session holds a question and its answer, hence two cards.
    ASSERT_TRUE(waitUntil([&] { return page->messageList()->cardCount() == 2; }));
    EXPECT_FALSE(page->composer()->isHidden());
    EXPECT_EQ(
        page->findChild<QPushButton*>(QStringLiteral("sessionChip"))->text(), session.name + QStringLiteral(" ⌄"));

    // The first page is left before the same session opens again, this time for looking only.
    Router::instance().back();
    ProjectManagerPage* look = openWorkspace(QStringLiteral("look"));
    EXPECT_TRUE(look->composer()->isHidden());
}

// A question typed and not sent stays with its session: the other session keeps its own, the text
// is back on every return and after a restart (the store read again from its file), and a send
// empties it.
TEST_F(WorkspacePageTest, AHalfTypedQuestionStaysWithItsSession)
{
    const auto field = [](ProjectManagerPage* page) { return page->composer()->field(); };
    // Polls, because the kept text may be put back some time after the page has opened.
    const auto shows = [&](ProjectManagerPage* page, const QString& text) {
        return waitUntil([&] { return field(page)->toPlainText() == text; });
    };
    // A deleteLater() is carried out by the event loop. Sending the deferred deletions at once
    // destroys the old page here, so the next one cannot take the text from a living widget.
    const auto leave = [] {
        Router::instance().back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the page goes
    };
    ProjectManagerPage* page = openWorkspace();
    testing_support::typeInto(field(page), QStringLiteral("储能的"));
    // Round 0 finds the other session empty and types into it; rounds 1 and 2 must find that text
    // again. The main session's text is checked after each return.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        leave();
        page = openWorkspace({}, otherSession.id);
        EXPECT_EQ(field(page)->toPlainText(), round == 0 ? QString() : QStringLiteral("另一句"));
        if (round == 0)
            testing_support::typeInto(field(page), QStringLiteral("另一句"));
        leave();
        page = openWorkspace();
        EXPECT_TRUE(shows(page, QStringLiteral("储能的"))) << field(page)->toPlainText().toStdString();
    }

    // Added to what is already there: the three characters kept so far and these two make the five
    // expected after the restart.
    testing_support::typeInto(field(page), QStringLiteral("成本"));
    leave();
    // Read before the reset, since the path is needed to open the same file again.
    const QString file = LoacalStorage::instance().path();
    LoacalStorage::resetForTests(); // a restart: only the file is left
    ASSERT_TRUE(LoacalStorage::instance().init(file));
    page = openWorkspace();
    EXPECT_TRUE(shows(page, QStringLiteral("储能的成本"))) << field(page)->toPlainText().toStdString();

    // Sending has to clear the kept text as well as the field, or the question would be back when
    // the page opens again.
    page->composer()->sendButton()->click();
    ASSERT_TRUE(shows(page, QString()));
    leave();
    page = openWorkspace();
    EXPECT_EQ(field(page)->toPlainText(), QString());
}

// The composer lies whole inside the page and the window, narrow and wide, small and big, and
// takes the column's width up to 752.
TEST_F(WorkspacePageTest, TheComposerLiesInsideThePageAtEverySize)
{
    ProjectManagerPage* page = openWorkspace();
    ComposerBox* composer = page->composer();
    // The window is resized with the page open, so each size also tests the change from the one
    // before.
    for (const QSize size : {QSize(560, 700), QSize(1200, 800), QSize(1400, 800), QSize(1600, 1000)}) {
        window.resize(size);
        ASSERT_TRUE(waitUntil([&] { return page->size() == size; })) << page->width() << "x" << page->height();
        // The page slid in from the right when it opened; it lies at its place once the slide ends.
        ASSERT_TRUE(waitUntil([&] { return page->pos().isNull(); })) << page->x();
        for (const bool big : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(big).toStdString());
            // The button toggles, and the big state carries over from the size before. Clicking
            // only on a difference brings the field to the wanted state in both cases.
            if (composer->field()->isBig() != big)
                composer->findChild<QPushButton*>(QStringLiteral("sizeToggle"))->click();
            // The geometry is read after the layouts have run; before that the composer could
            // still have the place of the former size.
            testing_support::settleLayouts();
            EXPECT_TRUE(testing_support::wholeInSight(composer, page))
                << testing_support::describeIn(composer, page).toStdString();
            EXPECT_TRUE(testing_support::wholeInSight(composer, &window))
                << testing_support::describeIn(composer, &window).toStdString();
            // The parent's width less a margin on each side, but at most 752.
            EXPECT_EQ(composer->width(),
                std::min(752, composer->parentWidget()->width() - 2 * workspace_layout::kColumnMargin));
        }
    }
}

// The header spans the conversation area above the preview pane (68 pixels below the top) and
// keeps its title whole where the area is wide; no card or composer lies under the pane, with or
// without the knowledge panel, wide and narrow. On a narrow page the title stands above the
// session chip, without its "/".
TEST_F(WorkspacePageTest, TheHeaderStaysWholeAndNothingRunsUnderThePreviewPane)
{
    ProjectManagerPage* page = openWorkspace();
    ASSERT_TRUE(waitUntil([&] { return page->messageList()->cardCount() == 2; }));
    auto* title = page->findChild<ElidedLabel*>(QStringLiteral("projectTitle"));
    auto* header = page->findChild<QWidget*>(QStringLiteral("workspaceHeader"));
    auto* leftTab = page->findChild<LeftTabCom*>();
    ASSERT_TRUE(title && header && leftTab);
    // Opened once, before the sizes; the pane has to follow each later change of size and panel by
    // itself.
    await(page->controller().preview().showSandboxChange(true));
    // The title ends in "/" on the wide rows, where it stands before the session chip, and has
    // none on the narrow one.
    const struct {
        QSize size;
        bool knowledge;
        const char* shownTitle;
    } cases[] = {
        {{1600, 1000}, true, "智慧园区能耗监测平台/"},
        {{1600, 1000}, false, "智慧园区能耗监测平台/"},
        {{1250, 800}, false, "智慧园区能耗监测平台/"},
        {{1250, 800}, true, "智慧园区能耗监测平台/"},
        {{560, 700}, false, "智慧园区能耗监测平台"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 knowledge %3")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.knowledge)
                         .toStdString());
        // changeLeftTab toggles, so it is called only when the panel is not as the row wants it.
        // Starting closed, the rows open, close, leave, open and close it.
        if ((leftTab->panel() != nullptr) != c.knowledge)
            leftTab->changeLeftTab(QStringLiteral("kg")); // opens, or closes when open
        window.resize(c.size);
        ASSERT_TRUE(waitUntil([&] { return page->size() == c.size; }));
        // Panel and window size both change the layout; the positions below are right only once it
        // has settled.
        testing_support::settleLayouts();
        auto* pane = page->findChild<Sandbox*>();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->y(), workspace_layout::kHeaderHeight);
        // The left menu's width includes an open knowledge panel, so the header starts to the
        // right of both and takes the rest of the page.
        EXPECT_EQ(header->geometry(), QRect(leftTab->width(), 0, c.size.width() - leftTab->width(), 68));
        EXPECT_EQ(title->shownText(), QString::fromUtf8(c.shownTitle));
        // Two conditions for each button: it lies wholly inside the header, and it is wide enough
        // for its own text.
        for (const QPushButton* button : header->findChildren<QPushButton*>())
            EXPECT_TRUE(testing_support::wholeInSight(button, header) && testing_support::textFits(button))
                << testing_support::describeIn(button, header).toStdString();
        // The message list builds cards from firstBuiltCard() on, so the loop starts there and
        // asks for no card before it.
        QList<QWidget*> column{page->composer()};
        for (int i = page->messageList()->firstBuiltCard(); i < page->messageList()->cardCount(); ++i)
            column << page->messageList()->card(i);
        for (QWidget* widget : column) {
            // Hidden widgets keep an old geometry that says nothing about what runs under the
            // pane.
            if (!widget->isVisibleTo(page))
                continue;
            const QRect rect = testing_support::rectIn(widget, page);
            EXPECT_LE(rect.right(), pane->x()) << testing_support::describeIn(widget, page).toStdString();
        }
    }
    // The last row was the narrow one, so this looks at the stacked header: the title's lower edge
    // lies no deeper than the chip's upper edge.
    auto* chip = header->findChild<QPushButton*>(QStringLiteral("sessionChip"));
    EXPECT_LE(title->geometry().bottom(), chip->geometry().top());
}

// The session chip gets the width its text asks, narrow or wide: a name too long for the header
// ends in an ellipsis and keeps its ⌄.
TEST_F(WorkspacePageTest, TheSessionChipShowsItsNameWholeOrWithAnEllipsis)
{
    ProjectManagerPage* page = openWorkspace();
    auto* header = page->findChild<QWidget*>(QStringLiteral("workspaceHeader"));
    auto* chip = header->findChild<QPushButton*>(QStringLiteral("sessionChip"));
    for (const QString& name : {session.name, QStringLiteral("园区能耗数据接入方案第二版（含分项计量与人工补录）")}) {
        // Set on the controller and not through a rename, so no request is involved; update()
        // below makes the page take the name over.
        page->controller().session.name = name;
        for (const int width : {420, 560, 1600}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(name).arg(width).toStdString());
            window.resize(width, 700);
            ASSERT_TRUE(waitUntil([&] { return page->width() == width; }));
            // Called after the resize has arrived, so the chip's text is made for the new width.
            page->controller().update();
            testing_support::settleLayouts();
            EXPECT_TRUE(testing_support::wholeInSight(chip, header))
                << testing_support::describeIn(chip, header).toStdString();
            // The chip may shorten its text, but must then be given the width that this text asks
            // for; a smaller width would clip it without an ellipsis.
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
            EXPECT_TRUE(chip->text().endsWith(QStringLiteral(" ⌄"))) << chip->text().toStdString();
            // Two results are allowed: the whole name, or a cut one that holds the ellipsis
            // character U+2026.
            if (chip->text() != name + QStringLiteral(" ⌄")) {
                EXPECT_TRUE(chip->text().contains(QChar(0x2026))) << chip->text().toStdString();
            }
        }
    }
}

// Both go back to the session list, which reloads and takes the workspace's pin; the title also
// opens the list's drawer of a pinned workspace.
TEST_F(WorkspacePageTest, ProjectAndTheTitleGoBackWithThePin)
{
    // The list is opened first, so that it lies below the workspace and its controller is
    // registered when the workspace hands the pin back.
    Router::instance().toNamed(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
    auto* sessions = Registry::instance().find<SessionListController>();
    ASSERT_NE(sessions, nullptr);
    for (const bool byTitle : {true, false}) {
        SCOPED_TRACE(byTitle ? "title" : "Project");
        // Both flags are cleared before each round, so what is seen afterwards comes from this
        // round's click.
        sessions->pin = sessions->showDrawer = false;
        // The workspace gets its pin as an argument; this is the value that has to arrive at the
        // list's controller.
        auto* page = open<ProjectManagerPage>(QStringLiteral("/project_manager"),
            {{"project_id", "3106"}, {"session_id", session.id}, {"type", QString()}, {"pin", true}});
        ASSERT_TRUE(waitUntil([&] { return page->controller().isStarted(); }));
        auto* header = page->findChild<QWidget*>(QStringLiteral("workspaceHeader"));
        // The title is the target unless the round asks for the button, which is found by its
        // text.
        QWidget* target = header->findChild<ElidedLabel*>(QStringLiteral("projectTitle"));
        if (!byTitle) {
            for (QPushButton* button : header->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Project"))
                    target = button;
        }
        // A simulated mouse click works for both targets, since the title is a label and has no
        // click() of its own.
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/session_list"); }));
        EXPECT_TRUE(sessions->pin);
        // The pin goes back either way; the drawer opens for the title and stays closed for the
        // button.
        EXPECT_EQ(sessions->showDrawer, byTitle);
    }
}

TEST_F(WorkspacePageTest, CollectStarTogglesWithItsToasts)
{
    ProjectManagerPage* page = openWorkspace();
    auto* star = page->findChild<QPushButton*>(QStringLiteral("collectStar"));
    const QString collectPath = QStringLiteral("/im-p/api/v1/project/p/collect");
    // The starting state is read, not assumed, so the test holds whether or not the demo session
    // is already in the collection.
    const bool wasCollected = page->controller().session.collect != 0;
    star->click();
    ASSERT_TRUE(received(collectPath, 1));
    // The state is compared with the starting one after the request was seen, since it changes
    // once the answer is in.
    ASSERT_TRUE(waitUntil([&] { return (page->controller().session.collect != 0) != wasCollected; }));
    EXPECT_EQ(Overlay::instance().text(), wasCollected ? QStringLiteral("取消收藏") : QStringLiteral("收藏成功"));
    // The second click brings the session back to where it began, with the other of the two
    // messages.
    star->click();
    ASSERT_TRUE(received(collectPath, 2));
    ASSERT_TRUE(waitUntil([&] { return (page->controller().session.collect != 0) == wasCollected; }));
    EXPECT_EQ(Overlay::instance().text(), wasCollected ? QStringLiteral("收藏成功") : QStringLiteral("取消收藏"));
}

TEST_F(WorkspacePageTest, AnAnswerWithCodeEndsOnThePreviewTab)
{
    // The session list's router relays the socket's answer.
    Router::instance().toNamed(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
    // The question goes out over the socket as the workspace opens, so the connection has to stand
    // before that.
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    // The sendMsg argument makes the workspace send this question itself, without the composer.
    auto* page = open<ProjectManagerPage>(QStringLiteral("/project_manager"),
        {{"project_id", "3106"}, {"session_id", "9002"}, {"type", QString()}, {"sendMsg", "能耗分析"}});
    ProjectManagerController& controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.isStarted() && controller.engine().messages().size() == 3; }));
    // The pane opens while the answer is coming in. This and the next wait get a longer limit, as
    // the answer arrives piece by piece.
    ASSERT_TRUE(waitUntil([&] { return controller.preview().showSandbox; }, 8000)); // a card opened the pane
    ASSERT_TRUE(waitUntil([&] { return !controller.engine().isAnswering(); }, 8000));
    // The end of the answer switches from the code to its preview.
    EXPECT_EQ(controller.preview().codeOrPreview, PreviewController::kPreviewTab);
    // A card's announcement that arrives after the end leaves the preview tab.
    eventBus().fire(BusModel{QStringLiteral("open_sandbox"), std::nullopt});
    // Delivers the event before looking again. An unchanged tab cannot be waited for, and without
    // this the check could pass before the event had arrived.
    testing_support::deliverQueued();
    EXPECT_EQ(controller.preview().codeOrPreview, PreviewController::kPreviewTab);
}

TEST_F(WorkspacePageTest, RenameSendsTheWholeNameAndDeleteGoesBackToTheList)
{
    // Puts the list below the workspace, so that deleting the session has a page to go back to.
    Router::instance().toNamed(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
    ProjectManagerPage* page = openWorkspace();
    workspace_session::renameDialog(page->controller());
    RenameSessionDialog* dialog = nullptr;
    // The dialog appears some time after the call, so the pointer is assigned while polling.
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<RenameSessionDialog*>()) != nullptr; }));
    const QString name = QStringLiteral("园区能耗数据接入方案第二版（含分项计量与人工补录）");
    dialog->findChild<QLineEdit*>()->setText(name);
    // The button is found by its text, which has to match the dialog's label exactly.
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("保存"))
            button->click();
    const QString updatePath = QStringLiteral("/im-p/api/v1/project/p/update");
    ASSERT_TRUE(received(updatePath, 1));
    // The name is long enough to be shortened in the header; the request must hold it uncut.
    EXPECT_EQ(server.requestsTo(updatePath)[0].json()["name"], name.toStdString());
    // A rename that went through closes its dialog, which also clears the way for the delete
    // dialog.
    ASSERT_TRUE(waitUntil([&] { return window.findChild<RenameSessionDialog*>() == nullptr; }));

    workspace_session::deleteDialog(page->controller());
    confirmButton(true)->click();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/session_list"); }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
    // One confirmation sends one request. Route and message were checked first, so the deletion
    // has been answered by now.
    ASSERT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/delete")).size(), 1);
}

TEST_F(WorkspacePageTest, CodeCardsNeverStartAWorkspaceAndOpenTheCodeTabOfAnOpenOne)
{
    const Json code{{"content", "graph TD; A-->B"}, {"title", "language-mermaid"}, {"type", "language-mermaid"},
        {"mermaidContent", ""}};
    // Runs before a workspace exists in this test. Building and tapping a card must both leave the
    // controller unregistered, since a card may also stand on a page that has no workspace.
    WorkspaceCodeCards::instance().codeCardBuilt(code, 0);
    WorkspaceCodeCards::instance().codeCardTapped(code);
    EXPECT_FALSE(Registry::instance().isRegistered<ProjectManagerController>());

    ProjectManagerPage* page = openWorkspace();
    // The same tap, now with a workspace open, reaches that workspace's preview and opens the
    // pane.
    WorkspaceCodeCards::instance().codeCardTapped(code);
    PreviewController& preview = page->controller().preview();
    ASSERT_TRUE(waitUntil([&] { return preview.showSandbox; }));
    EXPECT_EQ(preview.codeOrPreview, PreviewController::kCodeTab);
    // The card's data is handed over whole, with the fields that the pane does not show.
    EXPECT_EQ(preview.sandboxData, code);
    auto* pane = page->findChild<Sandbox*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->codeView(), nullptr);
    EXPECT_EQ(pane->codeView()->toPlainText(), QStringLiteral("graph TD; A-->B"));
    EXPECT_EQ(
        pane->findChild<ElidedLabel*>(QStringLiteral("sandboxTitle"))->text(), QStringLiteral("language-mermaid"));
}

TEST(SandboxPane, TitleAndPreviewOfUnsupportedCode)
{
    PreviewController preview;
    ScrollFollower scroll;
    // There is no "title" here, so the pane falls back to its text for untitled code.
    preview.sandboxData = {{"content", "alert(1)"}, {"type", "language-js"}};
    // The tab is set before the pane is built, so the constructor alone has to bring up the
    // notice.
    preview.codeOrPreview = PreviewController::kPreviewTab;
    Sandbox pane(preview, scroll, QStringLiteral("3106"));
    EXPECT_EQ(pane.findChild<ElidedLabel*>(QStringLiteral("sandboxTitle"))->text(), QStringLiteral("无标题"));
    EXPECT_EQ(
        pane.findChild<QLabel*>(QStringLiteral("sandboxNoPreview"))->text(), QStringLiteral("暂不支持该代码类型预览"));
}

TEST(SandboxPane, ATitleWiderThanThePaneEndsInAnEllipsisBeforeTheButtons)
{
    // A short title in a narrow pane and one of 300 characters in a wider pane: in both the title
    // lacks room beside the buttons.
    const struct {
        QString title;
        int width;
    } cases[] = {{QStringLiteral("language-svg"), 240}, {QString(300, u'图'), 420}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.width);
        PreviewController preview;
        ScrollFollower scroll;
        preview.sandboxData = {{"content", "<svg/>"}, {"title", entry.title.toStdString()}, {"type", "language-svg"}};
        Sandbox pane(preview, scroll, QStringLiteral("3106"));
        pane.resize(entry.width, 600);
        pane.show();
        testing_support::settleLayouts();
        const auto* title = pane.findChild<ElidedLabel*>(QStringLiteral("sandboxTitle"));
        ASSERT_TRUE(title);
        // The text shown has to be a cut one that ends in the ellipsis and fits the label's width
        // in the label's own font.
        EXPECT_TRUE(testing_support::cutWithEllipsis(title->shownText(), title->fontMetrics(), title->width()));
        // The title is what gives way; the buttons stay whole across the pane's width.
        for (const auto* button : pane.findChildren<QPushButton*>()) {
            EXPECT_TRUE(testing_support::wholeAcross(button, &pane)) << button->text().toStdString();
        }
    }
}

// The header's buttons are as wide as their texts: at 80 pixels each they left the title "l…".
TEST(SandboxPane, TheTitleShowsAtLeastFourCharactersBesideTheButtons)
{
    // 300 is the hardest width: with the back arrow switched on, the header has one more control
    // to fit in.
    for (const int width : {300, 420, 600, 1000}) {
        SCOPED_TRACE(width);
        PreviewController preview;
        ScrollFollower scroll;
        preview.sandboxData = {{"content", "<svg/>"}, {"title", "language-svg"}, {"type", "language-svg"}};
        Sandbox pane(preview, scroll, QStringLiteral("3106"), Sandbox::Settings{.backArrow = true});
        pane.resize(width, 600);
        pane.show();
        testing_support::settleLayouts();
        const auto* title = pane.findChild<ElidedLabel*>(QStringLiteral("sandboxTitle"));
        ASSERT_TRUE(title);
        QString shown = title->shownText();
        // The ellipsis is taken out before counting, so "lang…" counts as four characters and
        // passes, while "lan…" fails.
        shown.remove(QChar(0x2026));
        EXPECT_GE(shown.size(), 4) << title->shownText().toStdString();
    }
}

TEST(SandboxPane, SavingFollowsTheExtensionRule)
{
    // Removed with its files when the test ends.
    QTemporaryDir folder;
    struct SaveRow {
        const char* kind;
        const char* typed; // the path the dialog answers, relative to the folder; "" cancels
        const char* written; // the file expected; "" none
    };
    // A missing extension is added, so "chart" becomes "chart.mmd". One that is there is
    // recognised whatever its case and kept as typed, so "chart.MMD" stays.
    const SaveRow rows[] = {
        {"mermaid", "chart", "chart.mmd"},
        {"mermaid", "chart.MMD", "chart.MMD"},
        {"svg", "pic.svg", "pic.svg"},
        {"text", "note", "note.txt"},
        {"mermaid", "", ""},
    };
    auto& dialogs = testing_support::FakeFileDialogs::install();
    for (const auto& row : rows) {
        // One answer is queued for each call. An empty list stands for a cancelled dialog;
        // otherwise the typed name is placed in the temporary folder.
        dialogs.answers.push_back(QString::fromUtf8(row.typed).isEmpty()
                ? QStringList()
                : QStringList{folder.filePath(QString::fromUtf8(row.typed))});
        const bool saved = Sandbox::downloadSvg(QStringLiteral("内容"), QString::fromUtf8(row.kind));
        // Guards the two back() calls, which need at least one recorded dialog.
        ASSERT_FALSE(dialogs.asked.empty());
        const QString title = dialogs.asked.back().title;
        const QString proposed = dialogs.asked.back().proposed;
        EXPECT_EQ(title, QStringLiteral("保存%1文件").arg(QString::fromUtf8(row.kind)));
        EXPECT_TRUE(proposed.startsWith(QStringLiteral("file_"))) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(u'.' + Sandbox::extensionOf(QString::fromUtf8(row.kind))));
        // An empty expected name means that nothing is to be written, and then the call has to
        // return false.
        EXPECT_EQ(saved, *row.written != '\0') << row.typed;
        if (*row.written) {
            QFile file(folder.filePath(QString::fromUtf8(row.written)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.written;
            EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("内容"));
        }
    }
    // Four files from five rows, as the cancelled one leaves nothing behind. "chart.mmd" and
    // "chart.MMD" are two files where the file system tells upper from lower case.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4);

    // The fake records each dialog, so an unchanged count shows that the unsupported kind was
    // refused before the user was asked for a path.
    const size_t askedBefore = dialogs.asked.size();
    EXPECT_FALSE(Sandbox::downloadSvg(QStringLiteral("alert(1)"), QStringLiteral("js")));
    EXPECT_EQ(dialogs.asked.size(), askedBefore); // no dialog
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("不支持改文件类型"));
}
