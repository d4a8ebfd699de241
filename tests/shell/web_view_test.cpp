// The embedded web view: a page stays on its origin, and only the user's click on a link takes an
// address elsewhere to the system browser.
#include "devserver/dev_server.h"
#include "utils/web_view/embedded_web_view.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QTest>
#include <await.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::waitUntil;

namespace {

// Receives the addresses handed to the system browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.listen());
        ASSERT_TRUE(elsewhere.listen());
    }
    QByteArray away() const { return elsewhere.baseUrl().toEncoded(); }
    // A shown view on `path` of the home server.
    std::unique_ptr<QWidget> show(const QString& path)
    {
        std::unique_ptr<QWidget> view(createEmbeddedWebView());
        if (!view)
            return view;
        view->resize(400, 300);
        view->show();
        view->setProperty("url", QUrl(home.baseUrl().toString() + path));
        return view;
    }
    bool heard(const QString& path) const { return !home.requestsTo(path).isEmpty(); }

    devserver::DevServer home;
    devserver::DevServer elsewhere;
    BrowserStandIn browser;
};

} // namespace

TEST(EmbeddedWebView, TheWebViewLibraryGivesAWebEngineView)
{
    std::unique_ptr<QWidget> view(createEmbeddedWebView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->inherits("QWebEngineView"));
}

// A page tries to leave for another origin while it loads: by a script, a form and a file link;
// none of these leaves and nothing opens outside, and a move within its own origin is followed.
TEST_F(WebViewTest, APageStaysOnItsOriginWhileItLoads)
{
    home.answer("GET", "/home/svg",
        devserver::Reply::raw("<html><body><a id='file' href='file:///etc/passwd'>file</a>"
                              "<form id='f' method='post' action='"
                + away()
                + "/form'></form><script>"
                  "location.href = '"
                + away()
                + "/script';"
                  "setTimeout(() => document.getElementById('f').submit(), 50);"
                  "setTimeout(() => document.getElementById('file').click(), 100);"
                  "setTimeout(() => location.href = '/home/stayed', 400);"
                  "</script></body></html>",
            "text/html"));
    home.answer("GET", "/home/stayed", devserver::Reply::raw("<html><body>ok</body></html>", "text/html"));

    const auto view = show(QStringLiteral("/home/svg"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("/home/stayed")); }, 30000));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(browser.opened, std::vector<std::string>());
    EXPECT_TRUE(waitUntil([&] { return view->property("url").toUrl().path() == QLatin1String("/home/stayed"); }));
}

// Once the page has loaded, its scripts try every way to another origin: `location`,
// `top.location` from a frame, `window.open`, a click a script makes on a link, and a move from the
// handler of the user's click on something that is not a link. Nothing leaves or opens outside;
// the user's own click on a link to another origin opens it in the system browser, once.
TEST_F(WebViewTest, OnlyTheUsersClickOnALinkOpensAnotherOrigin)
{
    const QByteArray to = away();
    home.answer("GET", "/home/page",
        devserver::Reply::raw("<html><body style='margin:0'>"
                              "<a id='out' href='"
                + to
                + "/clicked' style='position:fixed;left:0;top:0;width:200px;height:100px;display:block'>out</a>"
                  "<div id='button' style='position:fixed;left:0;top:150px;width:200px;height:100px'></div>"
                  "<iframe src='/home/frame' style='position:fixed;left:250px;top:0;width:10px;height:10px'></iframe>"
                  "<script>"
                  "const to = '"
                + to
                + "';"
                  "document.getElementById('button').addEventListener('click', () => {"
                  "  fetch('/home/handled'); location.href = to + '/handler'; });"
                  "window.addEventListener('load', () => {"
                  "  setTimeout(() => location.href = to + '/location', 50);"
                  "  setTimeout(() => location.assign(to + '/assign'), 100);"
                  "  setTimeout(() => window.open(to + '/popup'), 150);"
                  "  setTimeout(() => document.getElementById('out').click(), 200);"
                  "  setTimeout(() => document.getElementById('out').dispatchEvent("
                  "    new MouseEvent('click', {bubbles: true, cancelable: true})), 250);"
                  "  setTimeout(() => fetch('/home/scripted'), 1000);"
                  "});"
                  "</script></body></html>",
            "text/html"));
    home.answer("GET", "/home/frame",
        devserver::Reply::raw("<html><body><script>"
                              "window.addEventListener('load', () => setTimeout(() => top.location = '"
                + to + "/top', 300));</script></body></html>",
            "text/html"));

    const auto view = show(QStringLiteral("/home/page"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("/home/scripted")); }, 30000));
    QWidget* input = view->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("/home/handled")); }));
    EXPECT_EQ(browser.opened, std::vector<std::string>());

    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.empty(); }));
    // A later click's handler has run once the page asks for it again: whatever the link's click
    // would still open has come by then.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_TRUE(waitUntil([&] { return home.requestsTo(QStringLiteral("/home/handled")).size() == 2; }));
    EXPECT_EQ(browser.opened, std::vector<std::string>{(to + "/clicked").toStdString()});
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(view->property("url").toUrl().path(), QStringLiteral("/home/page"));
}

#include "web_view_test.moc"
