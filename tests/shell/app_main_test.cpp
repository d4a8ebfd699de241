// The main window: the unread badge, the rail or the bottom bar by width, the help tab, the exit
// confirmation, and being signed in elsewhere.
#include "app_fixture.h"

#include "config/data_sp.h"
#include "core/controller/im_controller.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/app_main_page.h"
#include "pages/app_main/bottom_bar.h"
#include "pages/app_main/rail_avatar.h"
#include "pages/app_main/tab_item.h"
#include "pages/app_main/tab_rail.h"
#include "pages/app_main/unread_badge.h"
#include "pages/project_notice/project_notice_page.h"
#include "pages/ucenter/ucenter_view.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Takes the URLs the application asks the system to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class AppMainTest : public AppTest {
protected:
    AppMainPage* openMainWindow()
    {
        storeDemoLogin();
        startApp();
        if (!testing_support::waitUntil(
                [] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }))
            return nullptr;
        return currentPage<AppMainPage>();
    }

    AppMainController* controller() const { return Registry::instance().find<AppMainController>(); }
};

TEST(UnreadBadge, ShowsTheCountUpToOneHundredAndNinetyNinePlusAbove)
{
    const struct {
        const char* count;
        std::optional<QString> text;
    } cases[] = {{"0", std::nullopt}, {"1", QStringLiteral("1")}, {"5", QStringLiteral("5")},
        {"100", QStringLiteral("100")}, {"101", QStringLiteral("99+")}, {"5000", QStringLiteral("99+")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(badgeText(QString::fromLatin1(c.count)), c.text);
    }
}

TEST_F(AppMainTest, TheBadgeOnTheConversationTabFollowsTheUnreadCount)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    const struct {
        qint64 count;
        bool shown;
        const char* text;
    } cases[] = {{0, false, ""}, {5, true, "5"}, {100, true, "100"}, {101, true, "99+"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        controller()->changeCount(c.count);
        for (UnreadBadge* badge : {page->rail()->badge(0), page->bottomBar()->item(0)->badge()}) {
            EXPECT_EQ(badge->isVisibleTo(badge->parentWidget()), c.shown);
            if (c.shown) {
                EXPECT_EQ(badge->text(), QString::fromLatin1(c.text));
            }
        }
        for (int other = 1; other < 4; ++other)
            EXPECT_FALSE(page->rail()->badge(other)->isVisibleTo(page->rail()->item(other)));
    }
    // The IM session reports the count on its stream; the main window listens.
    Registry::instance().find<IMController>()->onTotalUnreadMessageCountChanged(7);
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->rail()->badge(0)->text() == QStringLiteral("7"); }));
}

// The main window reads the count from the IM session's unread stream: asking for it (as its start
// does) reports the core's count there, and the badge takes it from there.
TEST_F(AppMainTest, TheCountAskedForComesOnTheImStream)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    IMController* im = Registry::instance().find<IMController>();
    QObject listener;
    std::optional<qint64> reported;
    im->unreadMsgCountSubject.listen(&listener, [&](qint64 count) { reported = count; });
    testing_support::await(im->checkLogin());
    ASSERT_TRUE(testing_support::waitUntil([&] { return reported.has_value(); })); // the sign-in's own report
    reported.reset();
    controller()->changeCount(12345); // not the core's count
    controller()->getCount();
    ASSERT_TRUE(testing_support::waitUntil([&] { return reported.has_value(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return controller()->unreadCount() == QString::number(*reported); }));
}

TEST_F(AppMainTest, TheRailShowsFromSixHundredPixelsAndTheBottomBarBelow)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    const struct {
        int width;
        bool rail;
    } cases[] = {{1200, true}, {600, true}, {599, false}, {375, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_EQ(page->width(), c.width);
        EXPECT_EQ(page->rail()->isVisibleTo(page), c.rail);
        EXPECT_EQ(page->bottomBar()->isVisibleTo(page), !c.rail);
    }
}

TEST_F(AppMainTest, TappingATabShowsItsBodyAndTheHelpTabOpensTheVideoInstead)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rail()->avatar()->initial(), QStringLiteral("x")); // before the profile arrives
    // Only the board is built at first; a tab's body is built on its first selection, once.
    EXPECT_EQ(page->findChild<UcenterPage*>(), nullptr);
    EXPECT_EQ(page->findChild<ProjectNoticePage*>(), nullptr);
    QTest::mouseClick(page->rail()->item(2), Qt::LeftButton);
    EXPECT_EQ(controller()->selectedIndex(), 2);
    EXPECT_EQ(page->bodies()->currentIndex(), 2);
    auto* ucenter = qobject_cast<UcenterPage*>(page->bodies()->currentWidget());
    ASSERT_NE(ucenter, nullptr);
    QTest::mouseClick(page->rail()->item(1), Qt::LeftButton);
    QTest::mouseClick(page->rail()->item(2), Qt::LeftButton);
    EXPECT_EQ(page->bodies()->currentWidget(), ucenter);
    EXPECT_EQ(page->findChildren<UcenterPage*>().size(), 1);
    EXPECT_EQ(page->bodies()->count(), controller()->tabs().size());

    // On the server as given: its scheme and port kept (here the loopback server's plain http).
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(page->rail()->item(AppMainController::kHelpTab), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first().toString(),
        server.baseUrl().toString() + QStringLiteral("/static/docs/video/function-explanation/1.html"));
    EXPECT_EQ(controller()->selectedIndex(), 2);
    EXPECT_EQ(page->bodies()->currentIndex(), 2);
}

TEST_F(AppMainTest, TwoBackActionsWithinTwoSecondsAskBeforeClosingTheApplication)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    qint64 now = 10'000;
    page->setClock([&now] { return now; });

    Router::instance().backAction();
    EXPECT_TRUE(Overlay::instance().isSnackbarShowing());
    EXPECT_EQ(Overlay::instance().snackbarMessage(), QStringLiteral("再按一次退出应用"));
    now += 2100;
    Router::instance().backAction(); // too late: the snackbar again
    EXPECT_FALSE(Router::instance().isDialogOpen());
    now += 2000;
    Router::instance().backAction();
    ASSERT_TRUE(Router::instance().isDialogOpen());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/app_main"));

    auto* dialog = window.findChild<ConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_TRUE(window.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Router::instance().backAction(); // still within two seconds of the last remembered one
    dialog = window.findChild<ConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AppMainTest, BeingSignedInElsewhereSignsOutHereAndShowsTheLoginPage)
{
    AppMainPage* page = openMainWindow();
    ASSERT_NE(page, nullptr);
    velmora_common::DataSp::putLoginCertificate(
        {QStringLiteral("10001"), QStringLiteral("im"), QStringLiteral("chat")});
    // The snackbar closes on its own after three seconds; a loaded machine can take longer to
    // reach the login page, so what it showed is recorded as it shows.
    QStringList snackbars;
    QObject::connect(&Overlay::instance(), &Overlay::snackbarChanged, &window, [&snackbars] {
        const QString message = Overlay::instance().snackbarMessage();
        if (Overlay::instance().isSnackbarShowing() && (snackbars.isEmpty() || snackbars.back() != message))
            snackbars << message;
    });
    Registry::instance().find<IMController>()->onKickedOffline();
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/login"); }));
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
    EXPECT_EQ(snackbars, QStringList{QStringLiteral("你的账号已在其他设备登录，请及时修改密码。")});
    EXPECT_FALSE(Global::token.has_value());
    EXPECT_FALSE(velmora_common::DataSp::getLoginCertificate().has_value());
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !server.socket().receivedEvents(QStringLiteral("logout")).empty(); }));
}

#include "app_main_test.moc"
