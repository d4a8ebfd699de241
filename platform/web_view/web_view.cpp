#include "web_view.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Pop-up windows are refused: createWindow gives no view.
class WebView : public QWebEngineView {
public:
    explicit WebView(QWidget* parent)
        : QWebEngineView(parent)
    {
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
