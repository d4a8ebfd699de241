// Web views hosted by the web view program (on a real display, tavrix_tests_shell_xcb): the page
// loads and shows in the program's window, embedded where the view is and as large as it, while
// the client never loads the web engine; a view whose program has gone opens again.
#include "devserver/dev_server.h"
#include "utils/web_view/embedded_web_view.h"
#include "utils/web_view/hosted_web_view.h"
#include "utils/web_view/web_view_host.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <await.h>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using testing_support::waitUntil;

namespace {

// An upper limit for waits that may include starting the web view program; each wait ends as soon
// as its condition holds.
constexpr int kEngineStartMs = 30000;

// Each test holds its view in a unique_ptr although `window` is its parent. The view goes at the
// end of the test body, before the fixture's window, so it is deleted once.
class HostedWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "another process's window is embedded only on a real display";
        ASSERT_TRUE(server.listen());
        // The red page sends itself on to /blue, so seeing blue proves that a move made by the
        // page was followed.
        server.answer("GET", "/red", page("#ff0000", "location.href = '/blue';"));
        server.answer("GET", "/blue", page("#0000ff", ""));
        server.answer("GET", "/green", page("#00ff00", ""));
        window.setGeometry(0, 0, 800, 600);
        window.show();
        // The colour checks read the screen, so the window has to be showing before a test starts.
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    }

    static devserver::Reply page(const char* colour, const char* script)
    {
        return devserver::Reply::raw(QByteArray("<html><body style='margin:0;background:") + colour + "'><script>"
                + script + "</script></body></html>",
            "text/html");
    }

    QUrl address(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }

    // The colour on the screen at a point of the view.
    static QColor shown(QWidget* view, QPoint at)
    {
        // The page's pixels belong to another process's window, which QWidget::grab would not
        // include, so one pixel is taken from the screen itself.
        const QPoint global = view->mapToGlobal(at);
        return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    }

    static bool engineInThisProcess()
    {
        // Linux lists every library mapped into the process here, so a loaded engine shows up by
        // its file name.
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    }

    devserver::DevServer server;
    QWidget window;
};

} // namespace

TEST_F(HostedWebViewTest, ThePageShowsInTheProgramsWindowWhereTheViewIsAndAsLargeAsIt)
{
    std::unique_ptr<QWidget> view(createEmbeddedWebView(&window));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->inherits("HostedWebView"));
    view->setGeometry(20, 30, 300, 200);
    view->show();
    view->setProperty("url", address(QStringLiteral("/red")));

    // The page's own move within its origin is followed, and reported.
    ASSERT_TRUE(waitUntil(
        [&] {
            // `loaded` alone could already be true for /red, so the address has to match as well.
            return view->property("url").toUrl().path() == QLatin1String("/blue") && view->property("loaded").toBool();
        },
        kEngineStartMs));
    // The properties may change before the page is painted, so the colour is polled.
    EXPECT_TRUE(waitUntil([&] { return shown(view.get(), QPoint(150, 100)) == QColor(0, 0, 255); }, kEngineStartMs));
    EXPECT_EQ(shown(view.get(), QPoint(320, 100)), window.palette().color(QPalette::Window)); // nothing past its edge

    view->resize(500, 400);
    // (495, 395) is outside the old 300 by 200 and just inside the new size, so it turns blue only
    // if the embedded window grew too.
    EXPECT_TRUE(waitUntil([&] { return shown(view.get(), QPoint(495, 395)) == QColor(0, 0, 255); }));

    EXPECT_NE(WebViewHost::instance().processId(), 0);
    EXPECT_FALSE(engineInThisProcess());
}

TEST_F(HostedWebViewTest, AViewWhoseProgramHasGoneOpensAgainOnItsNextAddress)
{
    std::unique_ptr<QWidget> view(createEmbeddedWebView(&window));
    ASSERT_NE(view, nullptr);
    view->setGeometry(0, 0, 300, 200);
    view->show();
    view->setProperty("url", address(QStringLiteral("/blue")));
    ASSERT_TRUE(waitUntil([&] { return view->property("loaded").toBool(); }, kEngineStartMs));

    const qint64 program = WebViewHost::instance().processId();
    // Must hold before the kill: process id 0 would send the signal to the test's own process
    // group.
    ASSERT_NE(program, 0);
    ::kill(static_cast<pid_t>(program), SIGKILL);
    // The host learns of the exit a little later, so its id is polled until it falls back to 0.
    ASSERT_TRUE(waitUntil([] { return WebViewHost::instance().processId() == 0; }));
    EXPECT_EQ(static_cast<HostedWebView*>(view.get())->embedded(), nullptr);

    view->setProperty("url", address(QStringLiteral("/green")));
    ASSERT_TRUE(waitUntil([&] { return view->property("loaded").toBool(); }, kEngineStartMs));
    // Green differs from the earlier blue, so it can only come from the page opened after the
    // kill.
    EXPECT_TRUE(waitUntil([&] { return shown(view.get(), QPoint(150, 100)) == QColor(0, 255, 0); }, kEngineStartMs));
    EXPECT_NE(WebViewHost::instance().processId(), program);
}
