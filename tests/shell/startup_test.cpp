// The start-up: the login page without a stored login, the main window with one, the window
// options, the four controllers in order, and the error page with retry.
#include "app_fixture.h"

#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "core/controller/permission_controller.h"
#include "core/controller/push_controller.h"
#include "pages/login/login_page.h"
#include "requests_sent.h"
#include "startup/my_app.h"
#include "startup/startup_error_page.h"
#include "utils/web_view/embedded_web_view.h"
#include "utils/web_view/web_view_drawing.h"
#include "web_view/renderer.h"

#include <QAbstractAnimation>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QWindow>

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

namespace {

// Where each shown widget of a window that has an area lies, by class, name and place in the
// window, a line each.
QStringList shownWidgets(QWidget& window)
{
    QStringList shown{QStringLiteral("window %1x%2").arg(window.width()).arg(window.height())};
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->size().isEmpty())
            continue;
        const QRect place(widget->mapTo(&window, QPoint()), widget->size());
        shown << QStringLiteral("%1 %2 %3,%4 %5x%6")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height());
    }
    return shown;
}

// What a window holds each time it is shown, how often it is hidden, and where its widgets lay
// when it was first painted.
class ShowWatch : public QObject {
public:
    struct Frame {
        QString route;
        bool frameless = false;
        QPoint pagePosition;
        bool pageAnimated = false;
    };
    explicit ShowWatch(QWidget& window) { window.installEventFilter(this); }
    std::vector<Frame> shows;
    int hides = 0;
    QStringList firstFrame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && firstFrame.isEmpty())
            firstFrame = shownWidgets(*static_cast<QWidget*>(watched));
        if (event->type() == QEvent::Hide)
            ++hides;
        if (event->type() != QEvent::Show)
            return false;
        QWidget* page = Router::instance().currentPage();
        shows.push_back({Router::instance().currentRoute(),
            static_cast<QWidget*>(watched)->windowFlags().testFlag(Qt::FramelessWindowHint),
            page ? page->pos() : QPoint(-1, -1), page && !page->findChildren<QPropertyAnimation*>().isEmpty()});
        return false;
    }
};

// Whether the start-up has settled: the root view mounted and the window maximised, what was
// posted delivered, no page sliding in, and every request (but the `held` ones the server holds
// back) and every IM call answered. Nothing that moves, hides or shows the window is on its way.
bool settled(const AppStartup& startup, const QWidget& window, qsizetype held = 0)
{
    testing_support::deliverQueued();
    const auto animations = window.findChildren<QAbstractAnimation*>();
    return startup.application() && WindowManager::instance().isMaximized()
        && std::none_of(animations.cbegin(), animations.cend(),
            [](const QAbstractAnimation* animation) { return animation->state() == QAbstractAnimation::Running; })
        && testing_support::requestsOnTheirWay() == held && testing_support::imCallsOnTheirWay() == 0;
}

} // namespace

// Also inside a session bus (tavrix_tests_shell_keyring), where the read of the stored login waits.
TEST_F(AppTest, TheWindowIsFirstShownWithTheLoginPageInPlace)
{
    ShowWatch watch(window);
    startApp();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !watch.shows.empty(); }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return settled(*startup, window); }));
    ASSERT_EQ(watch.shows.size(), 1u);
    EXPECT_EQ(watch.hides, 0);
    const ShowWatch::Frame& first = watch.shows.front();
    EXPECT_EQ(first.route, QStringLiteral("/login"));
    EXPECT_TRUE(first.frameless);
    EXPECT_EQ(first.pagePosition, QPoint(0, 0));
    EXPECT_FALSE(first.pageAnimated);
}

// The first frame is the final one: drawn at the size the window keeps once maximised, with nothing
// in it that moves or goes once the start-up has settled (what comes later may come: the notes
// button once placed); on the login page and, with a stored login, on the main window (its project
// list held back: what data fills in moves what is below it).
class FirstFrameTest : public AppTest, public ::testing::WithParamInterface<bool> { };

TEST_P(FirstFrameTest, TheWindowsFirstFrameIsItsFinalOne)
{
    if (GetParam()) {
        storeDemoLogin();
        server.hold(QStringLiteral("/im-p/api/v1/project/list"));
    }
    ShowWatch watch(window);
    startup = std::make_unique<AppStartup>(
        &window, AppStartup::Steps{.initGlobal = [this] { Global::init(storagePath()); }}); // the real delay
    startup->run();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !watch.firstFrame.isEmpty(); }));
    // The held project list stays on its way.
    const auto held = [&] { return server.requestsTo(QStringLiteral("/im-p/api/v1/project/list")).size(); };
    ASSERT_TRUE(testing_support::waitUntil([&] { return settled(*startup, window, held()); }));
    const QStringList settledWidgets = shownWidgets(window);
    QStringList movedOrGone;
    for (const QString& shown : watch.firstFrame)
        if (!settledWidgets.contains(shown))
            movedOrGone << shown;
    EXPECT_TRUE(movedOrGone.isEmpty()) << movedOrGone.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(StartUp, FirstFrameTest, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "WithAStoredLogin" : "WithoutALogin"; });

// The first web view changes nothing in the main window: Qt gives a shown window whose surface does
// not suit a new child a new native window (it vanishes and comes back blank). Only a real display
// has native windows: run by tavrix_tests_shell_xcb hosted by the web view program and in the
// client as this machine draws, and by tavrix_tests_shell_xcb_opengl in the client through OpenGL
// (in a process of its own: the first view in the client fixes how every view of the process draws).
struct FirstWebViewCase {
    bool hosted = false;
    std::optional<WebViewDrawing> drawing;
    const char* name = "";
};

class FirstWebViewTest : public AppTest, public ::testing::WithParamInterface<FirstWebViewCase> {
protected:
    void TearDown() override
    {
        setWebViewDrawing(std::nullopt);
        setEmbeddedWebViewsHosted(std::nullopt);
        AppTest::TearDown();
    }
};

TEST_P(FirstWebViewTest, TheMainWindowTakesItsFirstWebViewWithoutBeingRecreated)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "native windows need a real display";
    setWebViewDrawing(GetParam().drawing);
    setEmbeddedWebViewsHosted(GetParam().hosted);
    setEmbeddedWebViewFactory({});
    startApp();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));
    const WId before = window.winId();
    const QSurface::SurfaceType surface = window.windowHandle()->surfaceType();
    QWidget* view = createEmbeddedWebView(Router::instance().currentPage());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->inherits("HostedWebView"), GetParam().hosted);
    view->show();
    // The view's drawing widget (the engine's, or the program's embedded window) is in place and
    // shown, and the window shows again: a new native window would have come with them.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            testing_support::deliverQueued();
            const auto parts = view->findChildren<QWidget*>();
            return std::any_of(parts.cbegin(), parts.cend(), [](const QWidget* part) { return part->isVisible(); })
                && window.windowHandle()->isExposed();
        },
        30000));
    EXPECT_EQ(window.winId(), before);
    EXPECT_EQ(window.windowHandle()->surfaceType(), surface);
    EXPECT_EQ(surface, webViewDrawing() == WebViewDrawing::OpenGL ? QSurface::OpenGLSurface : QSurface::RasterSurface);
}

INSTANTIATE_TEST_SUITE_P(StartUp, FirstWebViewTest,
    ::testing::Values(FirstWebViewCase{true, std::nullopt, "Hosted"},
        FirstWebViewCase{false, std::nullopt, "InTheClientAsTheMachineDraws"},
        FirstWebViewCase{false, WebViewDrawing::OpenGL, "InTheClientThroughOpenGL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebViewDrawing, SoftwareRenderersAreToldFromGraphicsCards)
{
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(web_view_renderer::isSoftware(renderer), software) << renderer;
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
