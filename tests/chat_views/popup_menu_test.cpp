/*
 * Drives the long-press menu through simulated mouse and key events on a routed page. The fixture
 * builds a window with a page host, puts an anchor label wrapped in a popup on the second page,
 * and ties the popup to a controller that can also open and close it. Time for the press timers is
 * advanced by hand, so the tests can stop one millisecond before a limit. Closing is tried through
 * presses outside, the router's back action, Esc, the controller and a tapped entry.
 */
#include "framework/router.h"
#include "pages/project_list/back_title_bar.h"
#include "widgets/chat/menu/chat_long_press_menu.h"
#include "widgets/chat/menu/custom_popup_menu.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <await.h>
#include <gtest/gtest.h>
#include <manual_timers.h>

using velmora_common::ChatLongPressMenu;
using velmora_common::CopyCustomPopupMenu;
using velmora_common::CustomPopupMenuController;
using velmora_common::MenuInfo;
using velmora_common::PopMenuStyle;

namespace {

// The actions keep the bare log pointer, so the list must outlive the entries; with a null log a
// tap records nothing.
QList<MenuInfo> popupTestEntries(int count, QStringList* log = nullptr)
{
    QList<MenuInfo> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("assets/images/ic_menu_copy.webp"), QStringLiteral("项%1").arg(i), {}, [log, i] {
                            if (log)
                                log->append(QStringLiteral("tap %1").arg(i));
                        }});
    return entries;
}

// A message that counts its taps (releases of the left button).
class TapLabel : public QLabel {
public:
    using QLabel::QLabel;
    int taps = 0;

protected:
    // Counting releases rather than presses lets a test tell whether the release that ends a long
    // press still reached the label.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            ++taps;
        QLabel::mouseReleaseEvent(event);
    }
};

// A page host 400 x 600 with two pages; the second holds a message anchor with its popup.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Router::resetInstance();
        host = new QStackedWidget;
        auto* layout = new QVBoxLayout(&window);
        // The top margin shifts the host 40 down in the window, so window coordinates and host
        // coordinates differ and a mix-up of the two shows. It also leaves the host 600 of the
        // window's 640.
        layout->setContentsMargins(0, 40, 0, 0);
        layout->addWidget(host);
        window.resize(400, 640);
        window.show();
        Router::instance().setPageHost(host);
        auto first = Router::instance().to([] { return new QWidget; }, {}, Transition::None);
        auto second = Router::instance().to(
            [this] {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                anchorLabel = new TapLabel(QStringLiteral("一条消息"));
                anchorLabel->setFixedSize(120, 40);
                // The popup calls this builder when it needs a menu, so built counts the menus
                // made, not those still alive.
                popup = new CopyCustomPopupMenu(anchorLabel, &controller, [this] {
                    ++built;
                    return new ChatLongPressMenu(&controller, popupTestEntries(7, &log), PopMenuStyle{});
                });
                column->addWidget(popup, 0, Qt::AlignLeft | Qt::AlignTop);
                column->addStretch();
                // A place outside both the anchor and the menu, for presses that should close the
                // menu.
                other = new QLabel(QStringLiteral("别处"));
                column->addWidget(other);
                return page;
            },
            {}, Transition::None);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use popup and
        // anchorLabel without checking them.
        ASSERT_TRUE(testing_support::waitUntil([this] { return popup && popup->isVisible(); }));
    }

    // Runs before the fixture's members are destroyed, so the router lets go of its pages while
    // window and host still exist.
    void TearDown() override { Router::resetInstance(); }

    int openMenus() const { return int(host->findChildren<ChatLongPressMenu*>().size()); }

    ManualTimers time; // made before the popups, so their press timers are manual ones
    QWidget window;
    QStackedWidget* host = nullptr;
    CustomPopupMenuController controller;
    // Null until the page factory has run and again once the popup is deleted, which is why SetUp
    // can poll it. The two raw label pointers below have no such guard and hold only as long as
    // the second page.
    QPointer<CopyCustomPopupMenu> popup;
    TapLabel* anchorLabel = nullptr;
    QLabel* other = nullptr;
    QStringList log;
    int built = 0;
};

} // namespace

TEST(ChatLongPressMenu, CutsEntriesIntoRowsOfFour)
{
    CustomPopupMenuController controller;
    // Rows are filled in order and only the last may be short: 7 entries give 4 and 3, 9 give 4, 4
    // and 1.
    for (const auto& [count, sizes] :
        std::vector<std::pair<int, QList<int>>>{{1, {1}}, {4, {4}}, {7, {4, 3}}, {9, {4, 4, 1}}}) {
        SCOPED_TRACE(count);
        ChatLongPressMenu menu(&controller, popupTestEntries(count), PopMenuStyle{});
        QList<int> rowSizes;
        for (const auto& row : menu.rows())
            rowSizes.append(int(row.size()));
        EXPECT_EQ(rowSizes, sizes);
    }
}

TEST_F(PopupMenuTest, SecondaryPressOpensAtOnceBelowTheAnchorInTheHostsFrame)
{
    // No time is advanced here: the right button has to open the menu without the long-press
    // delay.
    QTest::mousePress(anchorLabel, Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_TRUE(popup->isMenuOpen());
    EXPECT_EQ(popup->overlay(), host);
    // The anchor sits in the upper half: the menu opens below it, the arrow under its centre.
    const QRect anchorInHost(anchorLabel->mapTo(host, QPoint(0, 0)), anchorLabel->size());
    EXPECT_EQ(popup->menuContent()->parentWidget(), host);
    EXPECT_GT(popup->menuContent()->y(), anchorInHost.bottom());
    // Both centres are rounded to whole pixels, hence the tolerance.
    EXPECT_NEAR(popup->menuArrow()->geometry().center().x(), anchorInHost.center().x(), 1.5);
    // The static menuRect() starts 10 to the left of the content and level with its top.
    EXPECT_EQ(CopyCustomPopupMenu::menuRect().topLeft() + QPointF(10, 0), QPointF(popup->menuContent()->pos()));
}

TEST_F(PopupMenuTest, LongPressOpensTheMenuAndAReleaseBeforeDoesNot)
{
    QTest::mousePress(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
    // The last argument waits 10 real milliseconds, which the manual timers don't see. The release
    // has to cancel the pending long press, or the advance below would open the menu.
    QTest::mouseRelease(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10), 10);
    time.advance(std::chrono::milliseconds(CopyCustomPopupMenu::kLongPressMs + 100));
    EXPECT_FALSE(popup->isMenuOpen());
    EXPECT_EQ(anchorLabel->taps, 1);

    // The press that opened the menu taps nothing; the next short press taps again.
    QTest::mousePress(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
    time.advance(std::chrono::milliseconds(CopyCustomPopupMenu::kLongPressMs - 1));
    EXPECT_FALSE(popup->isMenuOpen());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(popup->isMenuOpen());
    // The menu opened while the button was still down. This release must neither close it nor
    // reach the label as a tap, so the count stays at 1.
    QTest::mouseRelease(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(controller.showing());
    EXPECT_EQ(anchorLabel->taps, 1);
    controller.hideMenu();
    QTest::mouseClick(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(anchorLabel->taps, 2);
}

TEST_F(PopupMenuTest, PressOutsideClosesAndBlocksLongPressForAWhileButNotSecondaryPress)
{
    controller.showMenu();
    ASSERT_TRUE(popup->isMenuOpen());
    // A press inside the menu keeps it.
    QWidget* content = popup->menuContent();
    QTest::mousePress(content, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(popup->isMenuOpen());

    QTest::mousePress(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup->isMenuOpen());
    EXPECT_FALSE(controller.showing());
    EXPECT_FALSE(popup->canOpen());
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(5, 5));

    // The block after an outside close holds back long presses only; the right button opens the
    // menu while canOpen() is still false.
    QTest::mousePress(anchorLabel, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(popup->isMenuOpen());
    // The manual clock has stood still since the outside press, so the block is measured from
    // there, and opening by right button neither ends nor restarts it. canOpen() speaks of this
    // block, not of whether a menu is open.
    time.advance(std::chrono::milliseconds(CopyCustomPopupMenu::kReopenBlockMs - 1));
    EXPECT_FALSE(popup->canOpen());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(popup->canOpen());
}

TEST_F(PopupMenuTest, HoldingTheAnchorAfterAnOutsideCloseReopensOnceTheDelayPassed)
{
    controller.showMenu();
    // The press on the anchor is outside the menu: it closes it and starts a long press.
    QTest::mousePress(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(popup->isMenuOpen());
    // The block and the long press both begin with the press above, so the block must be over by
    // the time the long press is due.
    time.advance(std::chrono::milliseconds(CopyCustomPopupMenu::kLongPressMs - 1));
    EXPECT_FALSE(popup->isMenuOpen());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(popup->isMenuOpen());
    QTest::mouseRelease(anchorLabel, Qt::LeftButton, {}, QPoint(10, 10));
}

TEST_F(PopupMenuTest, BackClosesTheMenuFirstThenLeavesThePage)
{
    controller.showMenu();
    Router::instance().backAction();
    EXPECT_FALSE(popup->isMenuOpen());
    EXPECT_FALSE(controller.showing());
    // The first back is used up by the menu, so both pages are still on the stack.
    EXPECT_EQ(Router::instance().stack().size(), 2);

    Router::instance().backAction();
    EXPECT_EQ(Router::instance().stack().size(), 1);
}

// Two back handlers at once: the page's title bar (its own back action) and the menu opened over
// the page later. Esc asks the newest first: it closes the menu and keeps the page; the next Esc is
// the bar's.
TEST_F(PopupMenuTest, EscClosesTheMenuOverAPageWithItsOwnBackFirst)
{
    QWidget* page = Router::instance().currentPage();
    auto* bar = new BackTitleBar(QStringLiteral("页面"), page);
    QStringList backs;
    // The bar's handler has to leave the page itself, so the second Esc shows both in backs and in
    // the stack, which falls from 2 to 1.
    bar->setOnBack([&backs] {
        backs << QStringLiteral("bar");
        Router::instance().back();
    });
    controller.showMenu();
    ASSERT_TRUE(popup->isMenuOpen());

    QTest::keyClick(anchorLabel, Qt::Key_Escape);
    EXPECT_FALSE(popup->isMenuOpen());
    EXPECT_TRUE(backs.isEmpty()) << "the bar's back ran while the menu was open";
    EXPECT_EQ(Router::instance().currentPage(), page);

    QTest::keyClick(anchorLabel, Qt::Key_Escape);
    EXPECT_EQ(backs, QStringList{QStringLiteral("bar")});
    EXPECT_EQ(Router::instance().stack().size(), 1);
}

TEST_F(PopupMenuTest, AnEntryHidesTheMenuBeforeItsActionRuns)
{
    QList<MenuInfo> entries = popupTestEntries(1);
    // Starts as true so that the test also fails if the action never runs.
    bool openWhenTapped = true;
    entries[0].onTap = [&] { openWhenTapped = controller.showing(); };
    auto* holder = new CopyCustomPopupMenu(
        new QLabel(QStringLiteral("另一条")), &controller,
        [&] { return new ChatLongPressMenu(&controller, entries, PopMenuStyle{}); }, host);
    // A child added to a parent that is already visible stays hidden until it is shown.
    holder->show();
    controller.showMenu();
    auto* menu = qobject_cast<ChatLongPressMenu*>(holder->menuContent());
    ASSERT_TRUE(menu);
    QWidget* entry = menu->rows().at(0).at(0);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    EXPECT_FALSE(openWhenTapped);
    EXPECT_FALSE(holder->isMenuOpen());
    // The builder and the action refer to locals of this test, while the parent host lives on
    // until the fixture ends, so the popup has to go first.
    delete holder;
}

TEST_F(PopupMenuTest, ShowingTwiceLeavesOneMenu)
{
    controller.showMenu();
    controller.showMenu();
    // Carries out pending deleteLater() calls at once, without a return to the event loop; until
    // then a replaced menu could still be found under the host and be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second showMenu() builds a new menu instead of keeping the open one.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(openMenus(), 1);
    controller.hideMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openMenus(), 0);
}
