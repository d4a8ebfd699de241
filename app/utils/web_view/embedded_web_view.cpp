#include "utils/web_view/embedded_web_view.h"

#include "utils/log/logger.h"
#include "utils/own_library.h"
#include "utils/web_view/web_view_drawing.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

namespace {

using CreateFunction = QWidget* (*)(QWidget*);

std::function<QWidget*(QWidget*)>& factoryOverride()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

QFunctionPointer libraryFunction(const char* symbol)
{
    return ownLibraryFunction(QStringLiteral("libtavrix_web_view.so"), symbol, QStringLiteral("网页组件无法加载："));
}

// Looked up once; before the first view, the library learns how views draw here.
CreateFunction createFunction()
{
    static const CreateFunction function = [] {
        if (webViewDrawing() == WebViewDrawing::Software) {
            if (const auto software = reinterpret_cast<void (*)()>(libraryFunction("tavrix_web_view_draw_in_software")))
                software();
        }
        return reinterpret_cast<CreateFunction>(libraryFunction("tavrix_web_view_create"));
    }();
    return function;
}

// The view the warm-up made, until it is taken.
QPointer<QWidget>& warmView()
{
    static QPointer<QWidget> view;
    return view;
}

// Runs `step` on a later turn of the event loop, unless `window` has gone by then.
void later(QWidget* window, std::function<void()> step)
{
    QTimer::singleShot(0, window, std::move(step));
}

} // namespace

bool webEngineCanStart(bool runsAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags)
{
    if (!runsAsRoot)
        return true;
    const QByteArray disabled = disableSandbox.trimmed();
    return (!disabled.isEmpty() && disabled != "0") || chromiumFlags.split(' ').contains("--no-sandbox");
}

QWidget* createEmbeddedWebView(QWidget* parent)
{
    if (factoryOverride())
        return factoryOverride()(parent);
    if (QWidget* view = warmView()) {
        warmView() = nullptr;
        view->hide();
        view->setParent(parent);
        return view;
    }
    if (!webEngineCanStartHere()) {
        logger::error(QStringLiteral("网页组件无法以 root 身份启动（沙箱未关闭），页面留空"));
        return nullptr;
    }
    const CreateFunction create = createFunction();
    return create ? create(parent) : nullptr;
}

void warmUpEmbeddedWebView(QWidget* window)
{
    static bool started = false;
    if (started || !window || (!factoryOverride() && !webEngineCanStartHere()))
        return;
    started = true;
    later(window, [window] {
        if (!factoryOverride())
            createFunction();
        later(window, [window] {
            QWidget* view = createEmbeddedWebView(window);
            if (!view)
                return;
            view->hide();
            warmView() = view;
            later(window, [view = QPointer<QWidget>(view)] {
                if (!view || warmView() != view)
                    return;
                view->setGeometry(-5000, -5000, 400, 300); // its first show, out of sight
                view->show();
                later(view->window(), [view] {
                    if (view && warmView() == view)
                        view->hide();
                });
            });
        });
    });
}

bool webEngineCanStartHere()
{
    return webEngineCanStart(
        geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
}

void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory)
{
    factoryOverride() = std::move(factory);
}
