#include "web_view.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Pop-up windows are refused: createWindow gives no view.
class WebView : public QWebEngineView {
public:
    explicit WebView(QWidget* parent)
        : QWebEngineView(parent)
    {
        page()->setBackgroundColor(Qt::white);
    }

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override { return nullptr; }
};

} // namespace

QWidget* tavrix_web_view_create(QWidget* parent)
{
    return new WebView(parent);
}
