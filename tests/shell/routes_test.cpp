// The route table and its guards, the not-found page, the agreement page and the introduction.
#include "shell_fixture.h"

#include "common/config/web_site.h"
#include "components/common/elided_label.h"
#include "components/common/zuv_custom_app_bar.h"
#include "middleware/auth_middleware.h"
#include "pages/notfound/notfound_page.h"
#include "pages/splash/splash_page.h"

#include "manual_timers.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

namespace {

// Drives the app's route table through Router in the window of the ShellTest fixture and reads
// each outcome from the current route or stack, the page on show, the Overlay's snackbar and the
// "router" bus events gathered in routerEvents. The guard tests pick their routes by looking for
// an AuthMiddleWare among a route's middlewares, so a newly guarded route is covered without a
// change here. The router, overlay, storage and web site setting are shared by the whole process,
// which is why tests clear or restore what they touch. Snackbar timing is stepped by hand with
// ManualTimers, while bus events have to be waited for.
bool isGuarded(const RouteEntry& entry)
{
    return std::any_of(entry.middlewares.begin(), entry.middlewares.end(),
        [](const auto& m) { return dynamic_cast<AuthMiddleWare*>(m.get()) != nullptr; });
}

QString pageTitle(QWidget* page)
{
    // A null page or one without an app bar gives an empty title, so a caller's comparison fails
    // as an ordinary expectation instead of crashing.
    auto* bar = page ? page->findChild<ZuvCustomAppBar*>() : nullptr;
    return bar ? bar->titleLabel()->text() : QString();
}

} // namespace

TEST_F(ShellTest, EveryGuardedRouteSendsAUserWithoutLoginToTheLoginPageWithTheSnackbar)
{
    ManualTimers time;
    int guardedRoutes = 0;
    for (const RouteEntry& entry : AppPages::routes()) {
        if (!isGuarded(entry))
            continue;
        ++guardedRoutes;
        SCOPED_TRACE(entry.name.toStdString());
        // The snackbar and the events of the previous route would otherwise still be there: the
        // check just before the delay would see the old snackbar, and the event list would start
        // with the old names.
        Overlay::instance().closeSnackbar();
        routerEvents.clear();
        Router::instance().offAllNamed(entry.name);
        EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
        // A redirect fires two events, the requested route first and the login page second. The
        // helper waits for at least two but returns the whole list, so an extra event that has
        // arrived by then fails the comparison as well.
        EXPECT_EQ(deliveredRouterEvents(2), (QStringList{entry.name, QStringLiteral("/login")}));
        // Tests both sides of the delay: nothing shows one millisecond before it ends, and the
        // last millisecond brings the snackbar.
        time.advance(AuthMiddleWare::kSnackbarDelay - 1ms);
        EXPECT_FALSE(Overlay::instance().isSnackbarShowing());
        time.advance(1ms);
        ASSERT_TRUE(Overlay::instance().isSnackbarShowing());
        EXPECT_EQ(Overlay::instance().snackbarTitle(), QStringLiteral("提示"));
        EXPECT_EQ(Overlay::instance().snackbarMessage(), QStringLiteral("请先登录APP"));
    }
    // Without this the test would pass with nothing checked if isGuarded matched no route at all.
    EXPECT_GE(guardedRoutes, 2);
}

TEST_F(ShellTest, LoginAndAgreementRoutesOpenWithoutLoginAndWithoutSnackbar)
{
    ManualTimers time;
    for (const QString& name : {QStringLiteral("/login"), QStringLiteral("/user_agreement_privacy_policy")}) {
        SCOPED_TRACE(name.toStdString());
        Router::instance().offAllNamed(name);
        EXPECT_EQ(Router::instance().currentRoute(), name);
        // The full delay has to pass first, since a snackbar wrongly scheduled by the navigation
        // would not be visible before then.
        time.advance(AuthMiddleWare::kSnackbarDelay);
        EXPECT_FALSE(Overlay::instance().isSnackbarShowing());
    }
}

TEST_F(ShellTest, AStoredLoginOpensGuardedRoutesButAStoredNullDoesNot)
{
    storeLogin();
    Router::instance().offAllNamed(QStringLiteral("/spalsh"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/spalsh"));

    // The key stays in the store but now holds a JSON null, so the guard has to look at the value
    // and not just at whether the key exists.
    LoacalStorage::instance().setJSON(QStringLiteral("user_token"), nullptr);
    Router::instance().offAllNamed(QStringLiteral("/spalsh"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
}

TEST_F(ShellTest, AnUnknownRouteShowsTheNotFoundPageWithoutGuardsAndLeadsHome)
{
    ManualTimers time;
    Router::instance().offAllNamed(QStringLiteral("/no_such_page"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/notfound"));
    auto* page = qobject_cast<NotfoundPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pageTitle(page), QStringLiteral("路由没有找到"));
    // Run out the delay and deliver what is queued before checking that nothing happened;
    // otherwise the empty event list would only show that delivery had not taken place yet.
    time.advance(AuthMiddleWare::kSnackbarDelay);
    testing_support::deliverQueued();
    EXPECT_TRUE(routerEvents.isEmpty());
    EXPECT_FALSE(Overlay::instance().isSnackbarShowing());

    // "返回首页" goes through the login guard.
    QTest::mouseClick(page->homeRow(), Qt::LeftButton);
    // No login is stored, so the request for /app_main ends at the login page. The stack holds
    // that single entry, which means the not-found page cannot be reached by going back.
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
    EXPECT_EQ(deliveredRouterEvents(2), (QStringList{QStringLiteral("/app_main"), QStringLiteral("/login")}));
}

TEST_F(ShellTest, TheAgreementPageShowsTheDocumentOfItsTypeAndGoesBack)
{
    const struct {
        QString pageType;
        QString title;
        QString path; // on the product's web site; empty: nothing loaded
    } cases[] = {
        {QStringLiteral("user"), QStringLiteral("用户协议"), QStringLiteral("/user-protocol.html")},
        {QStringLiteral("policy"), QStringLiteral("隐私政策"), QStringLiteral("/privacy.html")},
        {QStringLiteral("other"), QStringLiteral("隐私政策"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageType.toStdString());
        // Puts the login page at the bottom of the stack, so that the back button has somewhere to
        // return to, and drops what the previous case left.
        Router::instance().offAllNamed(QStringLiteral("/login"));
        Router::instance().toNamed(QStringLiteral("/user_agreement_privacy_policy"), {{"pageType", c.pageType}});
        QWidget* page = Router::instance().currentPage();
        EXPECT_EQ(pageTitle(page), c.title);
        auto* view = page->findChild<QWidget*>(QStringLiteral("fakeWebView"));
        ASSERT_NE(view, nullptr);
        // If the page never set a url, the property is an invalid QVariant, which converts to an
        // empty QUrl with an empty path. That is what the "other" case expects: the policy title,
        // but no document.
        const QUrl url = view->property("url").toUrl();
        EXPECT_EQ(url.path(), c.path);
        if (!c.path.isEmpty()) {
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        }

        // Takes the first tool button found in the page as the back button, so another one placed
        // before it would be clicked instead.
        QTest::mouseClick(page->findChild<QToolButton*>(), Qt::LeftButton);
        EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
    }
}

TEST_F(ShellTest, TheAgreementPagesComeFromTheWebSiteSetting)
{
    const QUrl site = WebSite::current();
    // The setting outlives the test. The guard holds its own copy of the old value and also runs
    // when the ASSERT below returns early.
    const auto restore = qScopeGuard([site] { WebSite::set(site); });
    WebSite::set(QUrl(QStringLiteral("http://127.0.0.1:18080")));
    Router::instance().offAllNamed(QStringLiteral("/login"));
    Router::instance().toNamed(QStringLiteral("/user_agreement_privacy_policy"), {{"pageType", "policy"}});
    auto* view = Router::instance().currentPage()->findChild<QWidget*>(QStringLiteral("fakeWebView"));
    ASSERT_NE(view, nullptr);
    // Scheme, host and port all come from the setting; only the path is the page's own.
    EXPECT_EQ(view->property("url").toUrl(), QUrl(QStringLiteral("http://127.0.0.1:18080/privacy.html")));
}

// Run as root with its sandbox on, the web engine would end the whole client: the page stays
// without a view instead.
TEST_F(ShellTest, TheAgreementPageKeepsTheClientRunningWhereTheWebEngineCannotStart)
{
    // A user other than root can start the engine. Root needs the sandbox turned off, either by
    // the variable being "1" or by --no-sandbox among the flags: "0" still refuses, while
    // "--disable-gpu --no-sandbox" starts.
    const struct {
        bool root;
        const char* disableSandbox;
        const char* flags;
        bool starts;
    } cases[] = {{false, "", "", true}, {true, "", "", false}, {true, "0", "", false}, {true, "1", "", true},
        {true, "", "--disable-gpu --no-sandbox", true}};
    for (const auto& c : cases)
        EXPECT_EQ(webEngineCanStart(c.root, c.disableSandbox, c.flags), c.starts)
            << c.root << c.disableSandbox << c.flags;

    // The rest needs a process that really runs as root. The table above has already been checked
    // by the time the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine refuses only a root user";
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const auto restore = qScopeGuard([sandbox] { qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox); });
    // A value of "1" inherited from the environment would let the engine start even for root, as
    // the fourth row of the table shows.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Removes the fixture's fake view, so the page has to decide for itself whether a real one can
    // be created.
    setEmbeddedWebViewFactory({});
    Router::instance().offAllNamed(QStringLiteral("/login"));
    Router::instance().toNamed(QStringLiteral("/user_agreement_privacy_policy"), {{"pageType", "user"}});
    QWidget* page = Router::instance().currentPage();
    EXPECT_EQ(pageTitle(page), QStringLiteral("用户协议"));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("fakeWebView")), nullptr);
    // inherits() compares class names through the meta-object, so the check needs no web engine
    // header.
    for (QWidget* child : page->findChildren<QWidget*>())
        EXPECT_FALSE(child->inherits("QWebEngineView"));
    // Lets postponed work run while the page is still open, so that trouble from the missing view
    // would show up before the way back is tested.
    testing_support::deliverQueued();
    QTest::mouseClick(page->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
}

TEST_F(ShellTest, TheIntroductionStepsThroughItsSlidesAndSkipsToTheMainWindow)
{
    // The introduction is itself a guarded route; without a login the router would end at the
    // login page and the cast below would give null.
    storeLogin();
    Router::instance().offAllNamed(QStringLiteral("/spalsh"));
    auto* page = qobject_cast<SplashPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->leftButton()->text(), QStringLiteral("跳过"));
    QTest::mouseClick(page->rightButton(), Qt::LeftButton);
    QTest::mouseClick(page->rightButton(), Qt::LeftButton);
    // Slides count from 0, so two clicks lead to index 2, the last one, where the right button
    // changes its text to "完成".
    EXPECT_EQ(page->currentSlide(), 2);
    EXPECT_EQ(page->leftButton()->text(), QStringLiteral("上一步"));
    EXPECT_EQ(page->rightButton()->text(), QStringLiteral("完成"));
    QTest::mouseClick(page->rightButton(), Qt::LeftButton); // "完成" does nothing
    EXPECT_EQ(page->currentSlide(), 2);
    // Two steps back reach slide 0, where the left button means skip again. The third click
    // therefore leaves the introduction instead of stepping.
    QTest::mouseClick(page->leftButton(), Qt::LeftButton);
    QTest::mouseClick(page->leftButton(), Qt::LeftButton);
    EXPECT_EQ(page->leftButton()->text(), QStringLiteral("跳过"));
    QTest::mouseClick(page->leftButton(), Qt::LeftButton);
    // The main window replaces the whole stack, so going back cannot reopen the introduction.
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/app_main")});
}
