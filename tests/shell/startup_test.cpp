// The start-up: the login page without a stored login, the main window with one, the window
// options, the four controllers in order, and the error page with retry.
#include "app_fixture.h"

#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "core/controller/permission_controller.h"
#include "core/controller/push_controller.h"
#include "pages/login/login_page.h"
#include "startup/my_app.h"
#include "startup/startup_error_page.h"

#include <QPushButton>
#include <QTest>

TEST_F(AppTest, WithoutAStoredLoginTheStartUpEndsOnTheLoginPage)
{
    startApp();
    ASSERT_NE(startup->application(), nullptr);
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
    EXPECT_NE(currentPage<LoginPage>(), nullptr);
    for (bool registered : {Registry::instance().isRegistered<AppController>(),
             Registry::instance().isRegistered<IMController>(), Registry::instance().isRegistered<PushController>(),
             Registry::instance().isRegistered<PermissionController>()})
        EXPECT_TRUE(registered);

    // Frameless, white, and maximised once shown.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(testing_support::waitUntil([] { return WindowManager::instance().isMaximized(); }));
}

// Also run inside a session bus with a secret service (tavrix_tests_shell_keyring): the stored
// login moves there at the start, which still opens the main window with it.
TEST_F(AppTest, WithAStoredLoginTheStartUpOpensTheMainWindow)
{
    storeDemoLogin();
    startApp();
    EXPECT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().stack() == QStringList{QStringLiteral("/app_main")}; }));
    EXPECT_EQ(LoacalStorage::instance().secretsInKeychain(), qEnvironmentVariable("TAVRIX_TEST_SECRET_SERVICE") == "1");
    ASSERT_TRUE(Global::token.has_value());
    EXPECT_EQ(Global::token->token, QString::fromLatin1(devserver::demo::kToken));
}

TEST_F(AppTest, AFailedStartUpShowsTheReasonWithRetryAndQuit)
{
    int attempts = 0;
    startApp({.initGlobal = [&] {
        if (++attempts == 1)
            throw std::runtime_error("本地存储无法打开");
        Global::init(storagePath());
    }});
    auto* error = qobject_cast<StartupErrorPage*>(startup->content());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(startup->application(), nullptr);
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_NE(startup->application(), nullptr);
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
    EXPECT_EQ(attempts, 2);
}

TEST_F(AppTest, QuitOnTheStartUpErrorPageClosesTheWindow)
{
    startApp({.initGlobal = [] { throw std::runtime_error("本地存储无法打开"); }});
    auto* error = qobject_cast<StartupErrorPage*>(startup->content());
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(error->quitButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(MyApp, UsesThePhoneDesignSizeUpToSixHundredPixels)
{
    EXPECT_EQ(MyApp::designSize(600), QSize(375, 667));
    EXPECT_EQ(MyApp::designSize(601), QSize(1200, 800));
    EXPECT_TRUE(MyApp::isPhoneLayout(600));
}
