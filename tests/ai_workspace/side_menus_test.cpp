// The AI pages' side menus on the demo server: the left tab menu's choice, bus events, width
// rule and collapse tab, the badge, the management password, the report panels (owner-only
// controls, title editing, refused deletions) and the foot tab menu with its drawer.
#include "../project_pages/pages_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "pages/app_main/unread_badge.h"
#include "pages/project_info/session_list/menu/foot_tab_menu.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "pages/project_info/session_list/menu/management_password.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_info/session_list/menu/report_actions.h"
#include "pages/project_info/session_list/menu/report_list_panel.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "utils/event_bus.h"
#include "utils/web_view/embedded_web_view.h"

#include "first_paint.h"
#include "framework/first_frame.h"
#include "manual_timers.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Encoded from the same digits that ManagementPasswordGuardsTheSpreadsheetAssistant types at its
// end. The two literals have to stay equal, or that test's last confirm is refused and the page
// never leaves the list.
const QByteArray kMenuTestHash = management_password::encode(QStringLiteral("135792468"), "menu-test-salt", 1000);

// Adds to PagesTest the two process-wide settings these tests need and a few finders that wait. A
// finder reports a timeout as a test failure and still returns, so a caller that goes on to use
// the result asserts on it first where it may be null.
class SideMenusTest : public PagesTest {
protected:
    void SetUp() override
    {
        // The base comes up first here and goes down last in TearDown, so both settings below are
        // made and undone within its lifetime.
        PagesTest::SetUp();
        // A factory that yields null keeps the pages from getting an embedded browser view in
        // these tests.
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        // The environment belongs to the whole process, so the value would leak into later tests
        // if TearDown did not unset it.
        qputenv(management_password::kHashVariable, kMenuTestHash);
    }
    void TearDown() override
    {
        qunsetenv(management_password::kHashVariable);
        // An empty function takes this test's factory away again.
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // The session list once it has entered (its sessions came, or the wait for them ended).
    SessionListPage* openList()
    {
        auto* page
            = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it cannot
        // stand in a function that returns a pointer. On a timeout the caller still gets the page.
        EXPECT_TRUE(waitUntil([page] { return page->isVisible(); }));
        return page;
    }

    // The left menu's report cards once the rows are loaded.
    QList<QWidget*> reportCards(QWidget* in)
    {
        // Filled by the assignment inside the polled condition, so the list returned is the one
        // found on the last poll; it is empty after a timeout.
        QList<QWidget*> cards;
        EXPECT_TRUE(waitUntil([&] {
            return !(cards = in->findChildren<QWidget*>(QStringLiteral("reportCard"))).isEmpty();
        })) << "no report cards";
        return cards;
    }

    // The shown widget of that type and name (a closed dialog's may linger until deleted).
    template <typename W> W* shown(const char* name)
    {
        // Looked for by visibility as well as name. The loop does not stop at the first hit, so
        // with several visible matches the last one counts; null is returned when none showed in
        // time.
        W* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (W* widget : window.findChildren<W*>(QString::fromLatin1(name)))
                if (widget->isVisible())
                    found = widget;
            return found != nullptr;
        })) << "no "
            << name << " showed";
        return found;
    }

    // Puts an event on the bus as another part of the program would. Without data the event
    // carries a null QString.
    static void fire(const char* name, const QString& data = {})
    {
        eventBus().fire(BusModel{QString::fromLatin1(name), data});
    }
};

} // namespace

TEST(MenuBadge, ShowsTheCountUpToOneHundredAndAlways)
{
    // The rows sit on both sides of the bound: 100 is still written out, 101 is the first count to
    // become "99+". Zero gives "0" and not an empty text.
    const std::pair<const char*, const char*> rows[] = {{"0", "0"}, {"7", "7"}, {"100", "100"}, {"101", "99+"}};
    for (const auto& [count, shown] : rows)
        EXPECT_EQ(menuBadgeText(QString::fromLatin1(count)), QString::fromLatin1(shown)) << count;
}

TEST(ManagementPassword, OnlyTheHashedPasswordMatches)
{
    // Made here with its own salt, so this test does not depend on the environment variable that
    // the fixture sets.
    const QByteArray hash = management_password::encode(QStringLiteral("135792468"), "salt-1", 1000);
    struct PasswordRow {
        const char* typed;
        QByteArray hash;
        bool matches;
    };
    // The first row alone matches. The others change one thing each: the typed text, or the stored
    // text's presence, content, scheme name or count. The "$0$" row edits a temporary copy,
    // because QByteArray::replace works in place.
    const PasswordRow rows[] = {
        {"135792468", hash, true},
        {"135792469", hash, false},
        {"", hash, false},
        {"135792468", "", false}, // nothing configured: no text matches
        {"135792468", "pbkdf2-sha256$1000$***$***", false},
        {"135792468", "md5$1$c2FsdA==$AAAA", false},
        {"135792468", QByteArray(hash).replace("$1000$", "$0$"), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(management_password::matches(QString::fromUtf8(row.typed), row.hash), row.matches)
            << row.typed << " " << row.hash.constData();
    // The encoded text must not carry the typed password in readable form.
    EXPECT_FALSE(hash.contains("135792468"));
}

TEST_F(SideMenusTest, LeftMenuChoosesTogglesAndFollowsTheBus)
{
    // The default window is wide enough for the left column; the narrow case, where leftTab() is
    // null, has its own test at the end.
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->leftTabKey(), QStringLiteral("chat"));
    // "chat" is a choice without a panel, so the menu is as wide as its column alone.
    EXPECT_EQ(menu->width(), LeftTabCom::kColumnWidth);

    // changeLeftTab toggles: the first call with "kg" opens the panel, and the second call further
    // down, with "kg" still chosen, closes it and leaves the key empty.
    menu->changeLeftTab(QStringLiteral("kg"));
    EXPECT_EQ(menu->leftTabKey(), QStringLiteral("kg"));
    ASSERT_NE(menu->panel(), nullptr);
    EXPECT_NE(qobject_cast<KgCom*>(menu->panel()), nullptr);
    // An open panel adds its starting width of 500 to the column.
    EXPECT_EQ(menu->width(), LeftTabCom::kColumnWidth + 500);
    fire("openAutoFilter"); // chosen again, never toggled off
    EXPECT_EQ(menu->leftTabKey(), QStringLiteral("kg"));
    menu->changeLeftTab(QStringLiteral("kg"));
    EXPECT_EQ(menu->leftTabKey(), QString());
    EXPECT_EQ(menu->panel(), nullptr);
    // With nothing chosen the same event opens the panel. The results of bus events are polled, so
    // the test does not depend on the moment of delivery.
    fire("openAutoFilter");
    EXPECT_TRUE(waitUntil([&] { return menu->leftTabKey() == QStringLiteral("kg"); }));
    // Clears the choice altogether: the key ends empty, whereas back() below ends on "chat".
    fire("changeLeftTabEmpty");
    EXPECT_TRUE(waitUntil([&] { return menu->leftTabKey().isEmpty(); }));

    // The lower-case "true" alone means connected; "True" and "true " with a trailing blank count
    // as not connected. The expected state flips from row to row, so from the second row on a wait
    // cannot end on the state the row before left.
    for (const auto& [data, on] : std::vector<std::pair<QString, bool>>{{QStringLiteral("true"), true},
             {QStringLiteral("True"), false}, {QStringLiteral("true"), true}, {QStringLiteral("true "), false}}) {
        fire("changeSocketConnectStatus", data);
        EXPECT_TRUE(waitUntil([&] { return menu->socketConnected() == on; })) << data.toStdString();
    }

    // On the session list "AI对话" only marks; "返回上一页" first closes a panel, then leaves.
    menu->changeLeftTab(QStringLiteral("file"));
    menu->back();
    EXPECT_EQ(menu->leftTabKey(), QStringLiteral("chat"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/session_list"));
}

// The column's entries stay in sight while the unread count, the report list and the socket's
// state come in: a frame drawn at any point shows every entry (entries made anew would wait a
// turn to be shown).
TEST_F(SideMenusTest, TheLeftColumnKeepsItsEntriesInSightAsItsDataComes)
{
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // Object names, matched exactly by findChildren below; renaming an entry in the menu means
    // changing it here as well.
    const QStringList names{"leftTab_back", "leftTab_file", "leftTab_chat", "leftTab_kg", "leftTab_kgainfo",
        "leftTab_excel", "socketLight", "leftTab_lczc", "leftTabBadge"};
    // One count for each stateChanged signal. Each step waits for its own number, 1, 2 and then 3,
    // so an additional signal in between would make a wait fail.
    int changes = 0;
    QStringList hidden;
    // The check runs inside the signal, before control returns to the event loop, so it sees the
    // column just as the change left it. Looking after the wait would miss an entry that was
    // hidden for one turn.
    QObject::connect(menu, &LeftTabCom::stateChanged, menu, [&] {
        ++changes;
        for (const QString& name : names) {
            const QList<QWidget*> found = menu->findChildren<QWidget*>(name);
            // One visible widget of a name is enough, since an old one may still exist beside its
            // successor. With no widget at all, none_of is true for the empty list and the name
            // counts as hidden.
            if (std::none_of(found.cbegin(), found.cend(), [](const QWidget* w) { return w->isVisible(); }))
                hidden << name;
        }
    });
    menu->getUnReadCount();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    menu->getFileWriteList();
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    // Sends the opposite of the present state, so the event is a real change whichever way the
    // socket stands.
    fire("changeSocketConnectStatus", menu->socketConnected() ? QStringLiteral("false") : QStringLiteral("true"));
    ASSERT_TRUE(waitUntil([&] { return changes == 3; }));
    EXPECT_EQ(hidden, QStringList());
}

// The session list's first frame holds the project's sessions when they come within the bound of
// the click; when they are late, their place says so, never an empty list as the answer.
TEST_F(SideMenusTest, TheSessionListsFirstFrameShowsItsSessionsOrSaysTheyAreLoading)
{
    // Created before the page, so that the page's wait for its sessions runs on time the test
    // moves by hand.
    ManualTimers timers;
    const QString sessions = QStringLiteral("/im-p/api/v1/project/p/list");
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "in time");
        if (late)
            server.hold(sessions);
        // Counted before navigating. The late round compares against it, so the request of the
        // first round is not mistaken for its own.
        const qsizetype sent = server.requestsTo(sessions).size();
        Router::instance().toNamed(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
        // Taken straight after toNamed, without openList(): that helper waits until the page is
        // visible, and by then the first frame could be past.
        auto* page = qobject_cast<SessionListPage*>(Router::instance().currentPage());
        ASSERT_NE(page, nullptr);
        // Reads what a user would see: the visible labels that begin with "2025-" or say that
        // loading is going on. Sorted, so two readings compare equal whatever the order of the
        // child widgets.
        const auto look = [page] {
            QStringList shown;
            for (const QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisible() && (label->text().startsWith("2025-") || label->text() == "加载中..."))
                    shown << label->text();
            shown.sort();
            return shown;
        };
        // Takes the reading of look at the page's first paint and keeps it in seen.
        testing_support::FirstPaint first(page, look);
        // The clock moves only after the held request has reached the server, so the bound runs
        // out while the answer is outstanding and the page has to show itself without it.
        if (late) {
            ASSERT_TRUE(waitUntil([&] { return server.requestsTo(sessions).size() > sent; }));
            timers.advance(framework::kFirstFrameWaitMs);
        }
        ASSERT_TRUE(waitUntil([&] { return first.painted; }));
        if (late) {
            // Exactly one label: the loading text, with no session beside it.
            EXPECT_EQ(first.seen, QStringList{"加载中..."});
            server.release(sessions);
        }
        // At rest the page shows two sessions and no loading text. Both rounds must get there, the
        // late one after its release.
        ASSERT_TRUE(waitUntil([&] { return look().size() == 2 && !look().contains("加载中..."); }))
            << look().join(' ').toStdString();
        // In time means that the first frame equals the final state, so nothing is filled in after
        // the page appears.
        if (!late) {
            EXPECT_EQ(first.seen, look());
        }
        // Leaves the list, so that the next round opens it anew from the same place.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/base"; }));
    }
}

TEST_F(SideMenusTest, PanelWidthRuleAndCollapseTab)
{
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    // Hides the fixture's window member within this test: here the name is the width in pixels of
    // the menu's top-level window.
    const int window = menu->window()->width();
    menu->changeLeftTab(QStringLiteral("lczc"));
    EXPECT_NE(menu->panel()->findChild<QWidget*>(QStringLiteral("drawerTitle")), nullptr);
    // The widest panel allowed leaves 60 pixels of the window. In a window 1400 wide, 1340 is
    // taken, while 1341 and the negative width after it leave 1340 standing.
    menu->widthChange(window - 60);
    EXPECT_EQ(menu->panelWidth(), window - 60);
    menu->widthChange(window - 59); // past the bound: ignored
    EXPECT_EQ(menu->panelWidth(), window - 60);
    menu->widthChange(-1);
    EXPECT_EQ(menu->panelWidth(), window - 60);
    menu->widthChange(700);
    // Collapsing takes two steps. From 700 the first goes back to the starting width of 500 and
    // keeps the tab chosen; from 500 the second closes the panel and clears the choice.
    menu->collapse();
    EXPECT_EQ(menu->panelWidth(), 500);
    EXPECT_EQ(menu->leftTabKey(), QStringLiteral("lczc"));
    menu->collapse();
    EXPECT_EQ(menu->leftTabKey(), QString());
}

// In a window narrower than the column and the panel, the panel takes the room the window leaves
// it, whole and with its collapse tab in reach, also when the window narrows with it open.
TEST_F(SideMenusTest, ThePanelStaysInsideANarrowWindow)
{
    // Each tab is tried twice: opened when the host is already 420 wide, and opened at 1200 and
    // then narrowed. The first checks the width chosen on opening, the second the adjustment while
    // open.
    const struct {
        const char* key;
        int openedAt;
    } cases[] = {{"lczc", 420}, {"file", 420}, {"lczc", 1200}, {"file", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " opened at " + std::to_string(c.openedAt));
        // Owns the menu as its parent, so both go at the end of each round.
        QWidget host;
        host.resize(c.openedAt, 700);
        // No layout: the window narrows below the menu's width, as the window system lets a user.
        auto* menu = new LeftTabCom(QStringLiteral("3106"), QString(), &host);
        // With no layout the height has to be given by hand; the width stays what the menu set for
        // itself.
        menu->resize(menu->width(), 700);
        host.show();
        menu->changeLeftTab(QString::fromLatin1(c.key));
        ASSERT_NE(menu->panel(), nullptr);
        // Changes nothing for the rows opened at 420; for those opened at 1200 it is the step
        // under test.
        host.resize(420, 700);
        ASSERT_TRUE(waitUntil([&] { return host.width() == 420; }));
        // A null or hidden widget counts as outside, so the wait below goes on until the panel and
        // its tab are both shown and lie wholly within the host.
        const auto inside = [&](const QWidget* widget) {
            return widget && widget->isVisible()
                && host.rect().contains(QRect(widget->mapTo(&host, QPoint(0, 0)), widget->size()));
        };
        const auto* tab = menu->findChild<QWidget*>(QStringLiteral("panelCollapseTab"));
        EXPECT_TRUE(waitUntil([&] { return inside(menu->panel()) && inside(tab); }))
            << "panel ends at x = " << menu->panel()->mapTo(&host, QPoint(menu->panel()->width(), 0)).x();
        // The panel fills exactly what the column leaves of the 420 pixels; being merely inside
        // would also allow one that is too narrow.
        EXPECT_EQ(menu->panel()->width(), 420 - LeftTabCom::kColumnWidth);
    }
}

TEST_F(SideMenusTest, ManagementPasswordGuardsTheSpreadsheetAssistant)
{
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    // Choosing this tab asks for the password first; the route changes once the right one is
    // confirmed.
    menu->changeLeftTab(QStringLiteral("excel"));
    auto* field = shown<QLineEdit>("managementPasswordField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("123456789"));
    // A wrong password gives a message and leaves the dialog open with the typed text in place, so
    // it can be corrected.
    shown<QPushButton>("managementPasswordConfirm")->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("密码错误"));
    EXPECT_EQ(field->text(), QStringLiteral("123456789"));
    EXPECT_TRUE(Router::instance().isDialogOpen());

    // Closed and opened again: the typed text is gone.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return !Router::instance().isDialogOpen(); }));
    menu->changeLeftTab(QStringLiteral("excel")); // clears the choice and still asks
    EXPECT_EQ(menu->leftTabKey(), QString());
    // Looked up again through shown(), because the first dialog's field may still exist, hidden,
    // until it is deleted.
    field = shown<QLineEdit>("managementPasswordField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    field->setText(QStringLiteral("135792468"));
    shown<QPushButton>("managementPasswordConfirm")->click();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() != QLatin1String("/session_list"); }));
    // The page behind the password receives the project that the list was opened with.
    EXPECT_EQ(Router::instance().arguments().value("project_id").toString(), QStringLiteral("3106"));
}

TEST_F(SideMenusTest, ReportCardsShowOwnerControlsAndEditTitles)
{
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    menu->changeLeftTab(QStringLiteral("file"));
    const QList<QWidget*> cards = reportCards(menu);
    ASSERT_EQ(cards.size(), 2);
    // The demo data has one report of the user's own, then one by somebody else. The control
    // checks below rest on that order.
    ASSERT_TRUE(report_actions::ownedByMe(menu->fileWriteList()[0]));
    ASSERT_FALSE(report_actions::ownedByMe(menu->fileWriteList()[1]));
    // The controls for another's report are not built at all, so a search finds null and not a
    // hidden button.
    for (const char* control : {"reportEdit", "reportDelete", "reportShare"}) {
        EXPECT_NE(cards[0]->findChild<QWidget*>(QString::fromLatin1(control)), nullptr) << control;
        EXPECT_EQ(cards[1]->findChild<QWidget*>(QString::fromLatin1(control)), nullptr) << control;
    }
    EXPECT_NE(menu->findChild<QWidget*>(QStringLiteral("reportCreate")), nullptr);

    cards[0]->findChild<QPushButton*>(QStringLiteral("reportEdit"))->click();
    QLineEdit* title = nullptr;
    // The dialog opens after the click, so the field is assigned within the polled condition and
    // is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (title = window.findChild<QLineEdit*>(QStringLiteral("reportTitleField"))); }));
    // A title of blanks counts as empty: the user is asked for a name and the field stays open.
    title->setText(QStringLiteral("   "));
    window.findChild<QPushButton*>(QStringLiteral("reportTitleSubmit"))->click();
    EXPECT_TRUE(waitUntil([] { return Overlay::instance().text() == QStringLiteral("请输入文件名称"); }));
    EXPECT_NE(window.findChild<QLineEdit*>(QStringLiteral("reportTitleField")), nullptr);
    // Blanks around the title are cut off before sending, so the server gets the four characters
    // alone.
    title->setText(QStringLiteral("  年度报告  "));
    window.findChild<QPushButton*>(QStringLiteral("reportTitleSubmit"))->click();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/report/edit"), 1));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/report/edit")).last().json().value("title", ""),
        "年度报告");
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<QLineEdit*>(QStringLiteral("reportTitleField")); }));
    // The loaded list carries the new title too, so the menu's own data agrees with what was sent.
    EXPECT_EQ(report_actions::field(menu->fileWriteList()[0], "title"), QStringLiteral("年度报告"));
}

TEST_F(SideMenusTest, OnlyTheCreatorMayChangeAReportAndARefusedDeleteKeepsTheDialog)
{
    SessionListPage* page = openList();
    LeftTabCom* menu = page->leftTab();
    menu->changeLeftTab(QStringLiteral("file"));
    ASSERT_EQ(reportCards(menu).size(), 2);
    // A copy, so it stays the same whatever happens to the menu's list during the calls below.
    const Json other = menu->fileWriteList()[1];
    EXPECT_FALSE(await(report_actions::share(other)));
    EXPECT_FALSE(await(report_actions::rename(report_actions::field(other, "id"), QStringLiteral("新标题"))));
    EXPECT_FALSE(await(report_actions::remove(other)));

    // The panel's own dialog: the server refuses, the row and the dialog stay.
    auto* panel = menu->findChild<ReportListPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->confirmDelete(other);
    confirmButton(true)->click();
    // Two requests by now: the first from the direct remove() above, the second from the dialog's
    // confirm button.
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/report/del"), 2));
    EXPECT_NE(window.findChild<ConfirmDialog*>(), nullptr);
    EXPECT_EQ(menu->fileWriteList().size(), 2u);
}

TEST_F(SideMenusTest, NarrowListHasTheFootMenuAndItsDrawer)
{
    // Resized before the list opens, so that it is built narrow from the start.
    window.resize(560, 800);
    SessionListPage* page = openList();
    ASSERT_TRUE(waitUntil([&] { return page->footBar() != nullptr; }));
    EXPECT_EQ(page->leftTab(), nullptr);
    // There is no left menu to hold the choice here; the controller keeps it.
    EXPECT_EQ(page->controller().leftTabKey, QStringLiteral("chat"));

    page->footBar()->findChild<QToolButton*>(QStringLiteral("footTab_chat"))->click();
    // A drawer that must not open cannot be waited for, so the pending events are run once before
    // looking.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->sideDrawer(), nullptr);

    for (int tap = 0; tap < 2; ++tap) { // no toggling: chosen and open both times
        page->footBar()->findChild<QToolButton*>(QStringLiteral("footTab_file"))->click();
        ASSERT_TRUE(waitUntil([&] { return page->sideDrawer() != nullptr; }));
        EXPECT_EQ(page->controller().leftTabKey, QStringLiteral("file"));
        ASSERT_TRUE(waitUntil([&] { return page->sideDrawer()->findChild<QWidget*>(QStringLiteral("reportCreate")); }));
        EXPECT_EQ(page->sideDrawer()->findChild<QWidget*>(QStringLiteral("reportEdit")), nullptr); // no title editor
        // Closed so that the second tap has to open it again although "file" is still the chosen
        // key.
        page->closeSideDrawer();
    }
    page->controller().unreadCount = QStringLiteral("150");
    page->controller().update({QStringLiteral("session_list_box")});
    // The bar is fetched anew on each poll and not kept from before, since the update may replace
    // it.
    ASSERT_TRUE(waitUntil([&] { return page->footBar() && page->footBar()->findChild<UnreadBadge*>(); }));
    EXPECT_EQ(page->footBar()->findChild<UnreadBadge*>()->text(), QStringLiteral("99+"));
}
