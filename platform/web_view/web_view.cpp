#include "web_view.h"

#include <QDesktopServices>
#include <QWebEnginePage>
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

// The page stays on the origin of the address the application gave it: a link to another http(s)
// origin opens in the system browser when clicked, and any other move (a script, a redirect, a
// form, another scheme) to another origin is refused. Frames inside load only web content.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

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
            QDesktopServices::openUrl(url);
        return false;
    }

private:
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
