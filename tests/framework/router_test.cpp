/*
 * Drives the router through a real page host and checks its stack, the shown page, the results it
 * hands back and the order in which guards, bindings and controllers run. Opening a route resolves
 * its name through the guards, runs the bindings, builds the page and gives a future that finishes
 * when the route leaves. Dialogs, sheets and menus answer through futures as well, so the tests
 * start them, act on the widgets and then await the result. The later tests watch how a page
 * enters: sliding in, or held until its content is there.
 */
#include "framework/binding.h"
#include "framework/first_frame.h"
#include "framework/modal_layer.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "lifecycle_log.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <await.h>
#include <gtest/gtest.h>
#include <manual_timers.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// A page that shows its route's name; it can refuse the back action.
class NamedPage : public QLabel, public BackActionHandler {
public:
    explicit NamedPage(const QString& name, bool keepOnBack = false)
        : QLabel(name)
        , m_keepOnBack(keepOnBack)
    {
    }
    // True tells the router that the page has dealt with the back action itself, so the route
    // stays.
    bool handleBackAction() override
    {
        if (m_keepOnBack)
            lifecycleLog() << "page:kept";
        return m_keepOnBack;
    }

private:
    bool m_keepOnBack;
};

RouteEntry page(
    const QString& name, std::vector<std::shared_ptr<RouteMiddleware>> guards = {}, std::function<void()> binding = {})
{
    // The factory copies the name because the entry, and with it the factory, outlives this call.
    RouteEntry entry{.name = name, .page = [name] { return new NamedPage(name); }, .middlewares = std::move(guards)};
    // Without a binding the entry gets none: wrapping an empty function would fail when the route
    // calls it.
    if (binding)
        entry.bindings.push_back(Binding::from(std::move(binding)));
    return entry;
}

class RouterTest : public ::testing::Test {
protected:
    // Router, registry and log are shared by the whole process, so each test starts them afresh.
    // The host is shown before the router gets it, which matters for pages that slide in.
    void SetUp() override
    {
        Router::resetInstance();
        Registry::resetInstance();
        lifecycleLog().clear();
        host.resize(400, 300);
        host.show();
        router().setPageHost(&host);
    }
    // Runs before the fixture's members are destroyed, so the router is dropped while its host
    // still exists.
    void TearDown() override
    {
        Router::resetInstance();
        Registry::resetInstance();
    }

    static Router& router() { return Router::instance(); }
    static Registry& registry() { return Registry::instance(); }
    // Gives an empty string when there is no page or when the page is no label.
    QString shownPage() const
    {
        auto* label = qobject_cast<QLabel*>(host.currentWidget());
        return label ? label->text() : QString();
    }

    QStackedWidget host;
};

} // namespace

TEST_F(RouterTest, RedirectReResolvesAndRunsTheTargetsGuards)
{
    // The guards of /app_main are listed with "auth" first, but "init" has the lower priority
    // value, -1 against 0, and so runs first.
    router().addRoutes({
        page("/app_main",
            {std::make_shared<LoggingGuard>("auth", 0, "/login"), std::make_shared<LoggingGuard>("init", -1)},
            [] { lifecycleLog() << "binding /app_main"; }),
        page("/login", {std::make_shared<LoggingGuard>("init", -1), std::make_shared<LoggingGuard>("login", 0)},
            [] { lifecycleLog() << "binding /login"; }),
    });

    router().toNamed("/app_main");

    // First each guard is told of the page, then each is asked for a redirect. "auth" answers
    // /login, which starts the same round for /login. Bindings run only for the route that is
    // opened in the end, so "binding /app_main" does not appear.
    EXPECT_EQ(lifecycleLog(),
        QStringList({
            "init:called /app_main",
            "auth:called /app_main",
            "init:redirect /app_main",
            "auth:redirect /app_main",
            "init:called /login",
            "login:called /login",
            "init:redirect /login",
            "login:redirect /login",
            "init:bindings",
            "login:bindings",
            "binding /login",
        }));
    EXPECT_EQ(router().currentRoute(), "/login");
    EXPECT_EQ(shownPage(), "/login");
    EXPECT_EQ(router().stack(), QStringList({"/login"}));
}

TEST_F(RouterTest, RedirectLoopStopsWithoutOpeningAnything)
{
    router().addRoutes({
        page("/home", {std::make_shared<LoggingGuard>("a", 0, "/a")}),
        page("/a", {std::make_shared<LoggingGuard>("a", 0, "/b")}),
        page("/b", {std::make_shared<LoggingGuard>("b", 0, "/a")}),
    });
    // A page that is already open, so the test can see that the failed navigation leaves the stack
    // as it was.
    router().addRoutes({page("/start")});
    router().toNamed("/start");

    // /a leads to /b and /b back to /a. The router gives up, and the future still finishes, with
    // an invalid value, so whoever awaits it is not left hanging.
    EXPECT_FALSE(await(router().toNamed("/a")).isValid());
    EXPECT_EQ(router().stack(), QStringList({"/start"}));
}

TEST_F(RouterTest, UnknownNameOpensTheUnknownRouteWithoutGuards)
{
    router().addRoutes({page("/home", {std::make_shared<LoggingGuard>("auth", 0, "/login")})});
    router().setUnknownRoute(page("/notfound"));

    router().toNamed("/nowhere");

    EXPECT_EQ(router().currentRoute(), "/notfound");
    EXPECT_EQ(shownPage(), "/notfound");
    // The one guard belongs to /home, and a name that resolves to the unknown route does not touch
    // it.
    EXPECT_TRUE(lifecycleLog().isEmpty());
}

TEST_F(RouterTest, RouteScopedControllersCloseWithTheirRoutePermanentOnesStay)
{
    router().addRoutes({
        page("/home"),
        page("/project", {std::make_shared<LoggingGuard>("guard", 0)},
            [] {
                // Registered while the route's bindings run, so the entry belongs to /project and
                // closes with it. The permanent one below is made in the same place but stays.
                registry().lazyPut<HomeController>([] { return std::make_unique<HomeController>("scoped"); });
                registry().put(std::make_unique<SessionController>("permanent"), {.permanent = true});
            }),
    });
    router().toNamed("/home");
    router().toNamed("/project", {{"project_id", "42"}});
    // This find creates the lazy controller; without it there would be no instance whose close
    // could be logged.
    ASSERT_NE(registry().find<HomeController>(), nullptr);
    lifecycleLog().clear();

    router().back();

    // The guard hears of the disposal before the route's controllers are closed.
    EXPECT_EQ(lifecycleLog(), QStringList({"guard:dispose", "scoped:close"}));
    EXPECT_FALSE(registry().isRegistered<HomeController>());
    EXPECT_TRUE(registry().isRegistered<SessionController>());
    EXPECT_EQ(router().currentRoute(), "/home");
    EXPECT_EQ(shownPage(), "/home");
}

TEST_F(RouterTest, ControllerSharedWithANewRouteSurvivesTheOldOne)
{
    router().addRoutes({page("/login", {},
        [] { registry().lazyPut<LoginController>([] { return std::make_unique<LoginController>("login"); }); })});
    router().toNamed("/login");
    // Kept to compare with later: the test is about this very instance, not just about some
    // controller being registered.
    auto* first = registry().find<LoginController>();

    // Opens the same route anew and removes the old one. The new route's binding registers the
    // controller again while the old entry is still there, so the instance passes to the new route
    // and is not closed.
    router().offAllNamed("/login");

    EXPECT_EQ(registry().find<LoginController>(), first);
    EXPECT_FALSE(first->isClosed());
    EXPECT_EQ(router().stack(), QStringList({"/login"}));

    router().offAllNamed("/elsewhere"); // unknown, no unknown route: nothing changes
    EXPECT_EQ(router().stack(), QStringList({"/login"}));
}

TEST_F(RouterTest, ArgumentsAreCurrentWhileTheRouteIsBuilt)
{
    QVariantMap seen;
    router().addRoutes({RouteEntry{.name = "/project_info", .page = [&seen] {
                                       // Read while the page is being made, when the new route's
                                       // arguments must already be in place; a page may use them
                                       // in its constructor.
                                       seen = Router::instance().arguments();
                                       return new QLabel("/project_info");
                                   }}});

    router().toNamed("/project_info", {{"id", 7}, {"type", "look"}});

    EXPECT_EQ(seen, QVariantMap({{"id", 7}, {"type", "look"}}));
    EXPECT_EQ(router().arguments(), seen);
}

TEST_F(RouterTest, AwaitedResultIsWhatBackPasses)
{
    router().addRoutes({page("/home"), page("/picker")});
    router().toNamed("/home");
    // Made after /home is open, so it counts only the two changes below, to /picker and back.
    QSignalSpy changes(&router(), &Router::routeChanged);

    auto picked = router().toNamed("/picker");
    // The future stays open as long as the picker does; back() finishes it with the value it is
    // given.
    EXPECT_FALSE(picked.isReady());
    router().back(QVariantList{"a", "b"});

    EXPECT_EQ(await(std::move(picked)), QVariant(QVariantList{"a", "b"}));
    ASSERT_EQ(changes.size(), 2);
    // The signal carries the new route first and the one left second.
    EXPECT_EQ(changes[0], QVariantList({"/picker", "/home"}));
    EXPECT_EQ(changes[1], QVariantList({"/home", "/picker"}));
}

TEST_F(RouterTest, RoutesRemovedByOffAllNamedFinishWithoutResult)
{
    router().addRoutes({page("/home"), page("/detail"), page("/login")});
    router().toNamed("/home");
    auto detail = router().toNamed("/detail");

    router().offAllNamed("/login");

    // /detail was removed without a back(), so its future finishes with an invalid value and does
    // not stay open.
    EXPECT_FALSE(await(std::move(detail)).isValid());
    EXPECT_EQ(router().stack(), QStringList({"/login"}));
    // The removed pages have left the host as well as the stack.
    EXPECT_EQ(host.count(), 1);
}

TEST_F(RouterTest, BackActionClosesTheTopDialogFirst)
{
    router().addRoutes({page("/home"), page("/detail")});
    router().toNamed("/home");
    router().toNamed("/detail");
    // Made outside the factory so that the test can send keys to it once the router has taken it.
    auto* field = new QLabel("dialog");
    auto closed = router().dialog([field] { return field; }, {.name = "confirm", .barrierDismissible = false});
    EXPECT_TRUE(router().isDialogOpen());

    // Escape is a back action, so it closes the dialog although barrierDismissible is false: that
    // flag only concerns presses beside the content.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(await(std::move(closed)).isValid());
    EXPECT_FALSE(router().isDialogOpen());
    EXPECT_EQ(router().currentRoute(), "/detail");

    // With no dialog open, the same key leaves the page.
    QTest::keyClick(host.currentWidget(), Qt::Key_Escape);
    EXPECT_EQ(router().currentRoute(), "/home");

    QTest::keyClick(host.currentWidget(), Qt::Key_Escape);
    EXPECT_EQ(router().currentRoute(), "/home") << "the last page stays";
}

TEST_F(RouterTest, PageMayKeepItselfOnBackAction)
{
    router().addRoutes(
        {page("/home"), RouteEntry{.name = "/app_main", .page = [] { return new NamedPage("/app_main", true); }}});
    router().toNamed("/home");
    router().toNamed("/app_main");

    // The mouse's back button starts the same back action as Escape. The page answers true, so the
    // route stays and the log has a single line from the page.
    QTest::mouseClick(host.currentWidget(), Qt::BackButton);

    EXPECT_EQ(router().currentRoute(), "/app_main");
    EXPECT_EQ(lifecycleLog(), QStringList({"page:kept"}));
}

TEST_F(RouterTest, BarrierPressClosesOnlyDismissibleDialogs)
{
    router().addRoutes({page("/home")});
    router().toNamed("/home");
    auto fixed = router().dialog([] { return new QLabel("fixed"); }, {.barrierDismissible = false});
    auto loose = router().dialog([] { return new QLabel("loose"); });
    // The layers come in the order they were opened: layers[0] is the fixed dialog, layers[1] the
    // loose one above it.
    const auto layers = host.findChildren<framework::ModalLayer*>();
    ASSERT_EQ(layers.size(), 2);
    // Near the corner of the 400 x 300 host, well beside a small label in its middle.
    const QPoint barrier(2, 2);

    QTest::mouseClick(layers[1], Qt::LeftButton, {}, barrier);
    EXPECT_FALSE(await(std::move(loose)).isValid());
    // The loose dialog is gone, so the fixed one is on top and gets this press; it has to stay.
    QTest::mouseClick(layers[0], Qt::LeftButton, {}, barrier);
    EXPECT_TRUE(router().isDialogOpen());

    QTest::mouseClick(layers[0]->content(), Qt::LeftButton);
    EXPECT_TRUE(router().isDialogOpen()) << "a press on the content is no barrier press";
    // back() acts on the open dialog before any page, and its value becomes the dialog's result.
    router().back("done");
    EXPECT_EQ(await(std::move(fixed)), QVariant("done"));
}

TEST_F(RouterTest, ControllerRegisteredByADialogLivesWhileItIsOpen)
{
    router().addRoutes({page("/home")});
    router().toNamed("/home");
    // The factory runs with the dialog as the owner of what it registers, as a page's bindings do
    // for a route. It has already run when dialog() returns, so the controller is registered at
    // once.
    auto closed = router().dialog([] {
        Registry::instance().put(std::make_unique<SessionController>("dialog"));
        return new QLabel("start point");
    });
    EXPECT_TRUE(registry().isRegistered<SessionController>());

    router().back(true);

    EXPECT_EQ(await(std::move(closed)), QVariant(true));
    EXPECT_FALSE(registry().isRegistered<SessionController>());
    EXPECT_TRUE(lifecycleLog().contains("dialog:close"));
}

TEST_F(RouterTest, BottomSheetSitsAtTheBottomOfTheWindow)
{
    router().addRoutes({page("/home")});
    router().toNamed("/home");
    auto* content = new QLabel("sheet");
    content->setMinimumHeight(120);
    auto sheet = router().bottomSheet([content] { return content; });

    // QRect::bottom() is top + height - 1, so content that ends at the edge of a 300 high host has
    // its bottom at 299.
    EXPECT_EQ(content->geometry().bottom(), host.height() - 1);
    EXPECT_EQ(content->width(), host.width());
    EXPECT_GE(content->height(), 120);

    // A sheet closes on the back action like a dialog, without a value.
    QTest::keyClick(content, Qt::Key_Escape);
    EXPECT_FALSE(await(std::move(sheet)).isValid());
}

TEST_F(RouterTest, PopupMenuGivesTheChosenValue)
{
    // The call returns while the menu is still open. Each item is a label with the value that the
    // future gives when it is chosen.
    auto chosen = router().popupMenu(host.mapToGlobal(QPoint(10, 10)), {{"置顶", "pin"}, {"删除", "del"}});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Triggers the second item directly, without a mouse press, so its value "del" is expected.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(await(std::move(chosen)), QVariant("del"));

    auto dismissed = router().popupMenu(host.mapToGlobal(QPoint(10, 10)), {{"置顶", "pin"}});
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // Closing the menu without a choice must still finish the future, with an invalid value.
    QApplication::activePopupWidget()->close();
    EXPECT_FALSE(await(std::move(dismissed)).isValid());
}

// A page opened before its host was ever shown is in place at the first frame; once shown, a new
// page slides in.
TEST_F(RouterTest, OnlyAShownHostSlidesItsNewPageIn)
{
    router().addRoutes({page("/login"), page("/next")});
    QStackedWidget hidden;
    hidden.resize(400, 300);
    // Replaces the fixture's host, which is already visible, by one that has not been shown yet.
    router().setPageHost(&hidden);
    router().offAllNamed("/login");
    QWidget* first = hidden.currentWidget();
    ASSERT_NE(first, nullptr);
    // A slide shows as a QPropertyAnimation among the page's children, so none here means the page
    // was put straight in place.
    EXPECT_TRUE(first->findChildren<QPropertyAnimation*>().isEmpty());

    hidden.show();
    router().toNamed("/next");
    QWidget* next = hidden.currentWidget();
    ASSERT_NE(next, first);
    EXPECT_EQ(next->findChildren<QPropertyAnimation*>().size(), 1);
}

namespace {

// Where a page stood at each of its paints.
class PaintedPositions : public QObject {
public:
    explicit PaintedPositions(QWidget* page)
        : m_page(page)
    {
        // The filter sees the paint event before the page handles it, so the position noted is the
        // one the page is drawn at.
        page->installEventFilter(this);
    }
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            positions.append(m_page->pos());
        // False passes the event on; otherwise the page would not paint.
        return false;
    }

private:
    QWidget* m_page;
};

} // namespace

// The first frame of a page that slides in is the slide's first position, partly in from the
// right, and no later frame is further right, also when its content makes the host lay out
// again in between (the host puts its current page at the origin each time).
TEST_F(RouterTest, APageSlidingInIsNeverDrawnAtItsEndBeforeTheSlideEnds)
{
    // A page laid out in a column, whose text comes as it starts sliding (as rows do).
    QPointer<QLabel> text;
    router().addRoutes({page("/first"), {.name = "/next", .page = [&text] {
                                             auto* next = new QWidget;
                                             text = new QLabel("/next", next);
                                             (new QVBoxLayout(next))->addWidget(text);
                                             return next;
                                         }}});
    router().offAllNamed("/first");
    // A window that is not exposed gets no paints, so the positions recorded below would be
    // missing.
    ASSERT_TRUE(waitUntil([this] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    router().toNamed("/next");
    QWidget* next = host.currentWidget();
    // Before any event is handled, so before any frame: laid out, at the slide's first position.
    EXPECT_EQ(next->size(), host.size());
    // Strictly between 0 and the host's width: neither at its end already nor wholly outside,
    // where the first frame would show nothing of it.
    EXPECT_GT(next->x(), 0);
    EXPECT_LT(next->x(), host.width());
    // The page and then the host lay out again for the new text before the next frame: the page
    // stays where the slide has it.
    const QPoint first = next->pos();
    // A second line changes the label's size hint, which is what makes the layouts run again.
    text->setText("/next, longer than before\nand on two lines");
    // Two rounds are needed: the first lays out the page, which in turn posts a request to the
    // host, and the second delivers that one. It is the host's layout that would move the page to
    // the origin.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(next->pos(), first);
    PaintedPositions painted(next);
    ASSERT_TRUE(waitUntil([&] { return next->pos() == QPoint(0, 0); }));
    // With fewer than two paints the comparison below would check nothing.
    ASSERT_GE(painted.positions.size(), 2);
    EXPECT_GT(painted.positions.first().x(), 0);
    EXPECT_LT(painted.positions.first().x(), host.width());
    // Each paint may be at the same place as the one before or further left, never further right.
    for (qsizetype i = 1; i < painted.positions.size(); ++i)
        EXPECT_LE(painted.positions[i].x(), painted.positions[i - 1].x()) << "paint " << i;
    EXPECT_EQ(next->size(), host.size());
}

namespace {

// A page that loads what it shows: held until its text comes (null: never comes).
RouteEntry loadingPage(const QString& name, QPointer<QLabel>& page)
{
    // Writes the new page into the caller's pointer each time the route opens, so that pointer has
    // to outlive the entry; the name is copied.
    return {.name = name, .page = [&page, name] {
                page = new QLabel(QStringLiteral("加载中"));
                page->setObjectName(name);
                // Marked before the router gets the page, so that it knows to hold it from the
                // start.
                framework::holdFirstFrame(page);
                return page.data();
            }};
}

} // namespace

// A page that waits for its data stays off screen (the page under it current) until it has it,
// then slides in whole; one whose data is late enters at the bound with its loading places. A
// page opened over a held one meanwhile stays on top.
TEST_F(RouterTest, AHeldPageEntersWhenReleasedOrAtTheBound)
{
    // Declared before any page is opened, so the timer that bounds the wait is a manual one and
    // the bound passes only when the test says so.
    ManualTimers timers;
    QPointer<QLabel> held;
    router().addRoutes({page("/first"), page("/over"), loadingPage("/held", held)});
    router().offAllNamed("/first");

    struct Case {
        const char* what;
        bool release; // the data comes (else the bound passes)
        bool pushOver; // another page opens before it enters
    };
    // The cases share one router and one stack, so each has to end on /first again for the next to
    // start from.
    for (const Case& c :
        {Case{"released", true, false}, Case{"at the bound", false, false}, Case{"opened over", true, true}}) {
        SCOPED_TRACE(c.what);
        router().toNamed("/held");
        // The page is built at once, though it is not shown: the pointer is set while /first is
        // still the current page.
        ASSERT_TRUE(held);
        EXPECT_EQ(shownPage(), "/first");
        EXPECT_FALSE(held->isVisible());
        if (c.pushOver)
            router().toNamed("/over");
        // Stops one millisecond short of the bound, where the held page must not have entered yet.
        timers.advance(framework::kFirstFrameWaitMs - std::chrono::milliseconds(1));
        EXPECT_EQ(shownPage(), c.pushOver ? "/over" : "/first");
        if (c.release) {
            held->setText(QStringLiteral("12成员"));
            framework::releaseFirstFrame(held);
        } else {
            // The last millisecond reaches the bound, and the page enters with the text it has so
            // far.
            timers.advance(std::chrono::milliseconds(1));
        }
        // What should be on top: the page opened over it, or the held page with its data if that
        // came, else with its loading text.
        const QString expected = c.pushOver ? "/over" : (c.release ? "12成员" : "加载中");
        EXPECT_TRUE(waitUntil([&] { return shownPage() == expected; })) << shownPage().toStdString();
        // Released below another page, the held one does not come to the front; it appears, with
        // its data, once the page above it is left.
        if (c.pushOver) {
            router().back();
            EXPECT_EQ(shownPage(), "12成员");
        } else {
            EXPECT_EQ(held->findChildren<QPropertyAnimation*>().size(), 1) << "it slides in";
        }
        // Another full wait passes without effect: the page has entered already, by its release or
        // at the bound, and stays the current one.
        timers.advance(framework::kFirstFrameWaitMs);
        EXPECT_EQ(host.currentWidget(), held.data());
        // Leaves the held page, which brings the stack back to /first for the next case.
        router().back();
        EXPECT_EQ(shownPage(), "/first");
    }
}
