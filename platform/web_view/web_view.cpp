#include "web_view.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool isWeb(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

QUrl originOf(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Runs in a world of its own, which the page's scripts can neither see nor change, and remembers
// the last link the user clicked (with the mouse or the keyboard). A click that a script makes
// (`a.click()`, `dispatchEvent`) is not trusted and is not remembered. The engine reports the
// navigation of a script (`location`, `top.location`) the same way as a click on a link; only
// this tells them apart.
constexpr char kClickWatch[] = R"(
(() => {
    let clicked = null;
    const linkOf = (event) => {
        for (const node of event.composedPath()) {
            if (!(node instanceof Element) || (node.localName !== 'a' && node.localName !== 'area'))
                continue;
            const href = node.href;
            if (typeof href === 'string' && href)
                return href;
            if (href && typeof href.baseVal === 'string' && href.baseVal)
                return new URL(href.baseVal, node.baseURI).href;
        }
        return '';
    };
    window.addEventListener('click', (event) => {
        const href = event.isTrusted ? linkOf(event) : '';
        if (href)
            clicked = { href, at: Date.now() };
    }, true);
    // Whether the link clicked last, within the last seconds, leads to `url`; it counts once.
    globalThis.takeClickedLink = ([url]) => {
        let wanted = '';
        try {
            wanted = new URL(url).href;
        } catch {
            return false;
        }
        if (!clicked || clicked.href !== wanted)
            return false;
        const recent = Date.now() - clicked.at < 5000;
        clicked = null;
        return recent;
    };
})();
)";

// The page stays on the origin of the address the application gave it: a link to another http(s)
// origin that the user clicked opens in the system browser, and any other move (a script, a
// redirect, a form, another scheme) to another origin is refused. Frames inside load only web
// content.
class GuardedPage : public QWebEnginePage {
public:
    explicit GuardedPage(QObject* parent)
        : QWebEnginePage(parent)
    {
        QWebEngineScript watch;
        watch.setName(QStringLiteral("click-watch"));
        watch.setSourceCode(QString::fromLatin1(kClickWatch));
        watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
        watch.setWorldId(QWebEngineScript::ApplicationWorld);
        watch.setRunsOnSubFrames(false);
        scripts().insert(watch);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return isWeb(url) || url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data");
        if (type == NavigationTypeTyped) { // the application's own load
            m_origin = isWeb(url) ? originOf(url) : QUrl();
            return isWeb(url);
        }
        if (isWeb(url) && originOf(url) == m_origin)
            return true;
        if (isWeb(url) && type == NavigationTypeLinkClicked)
            openIfClicked(url);
        return false;
    }

private:
    // The click, if any, ran before the engine asked about its navigation.
    void openIfClicked(const QUrl& url)
    {
        const QByteArray argument
            = QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)}).toJson(QJsonDocument::Compact);
        runJavaScript(QStringLiteral("takeClickedLink(%1)").arg(QString::fromUtf8(argument)),
            QWebEngineScript::ApplicationWorld, [url](const QVariant& clicked) {
                if (clicked.toBool())
                    QDesktopServices::openUrl(url);
            });
    }

    QUrl m_origin;
};

// Pop-up windows are refused: createWindow gives no view.
class WebView : public QWebEngineView {
public:
    explicit WebView(QWidget* parent)
        : QWebEngineView(parent)
    {
        setPage(new GuardedPage(this));
        page()->setBackgroundColor(Qt::white);
        // A page that fails to load leaves the view empty, not the engine's own error page.
        settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return nullptr; }
};

} // namespace

QWidget* tavrix_web_view_create(QWidget* parent)
{
    return new WebView(parent);
}

void tavrix_web_view_draw_in_software()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
