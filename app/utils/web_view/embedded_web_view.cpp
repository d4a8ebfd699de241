/*
 * Decides where an embedded web view comes from, in a fixed order: the factory override, a refusal
 * when the engine cannot start, the hosted view, then the web view library. The overrides are
 * shared by the whole process and read on each call, whereas the library's functions are looked up
 * once.
 */
#include "utils/web_view/embedded_web_view.h"

#include "utils/log/logger.h"
#include "utils/own_library.h"
#include "utils/web_view/hosted_web_view.h"
#include "utils/web_view/web_view_drawing.h"

#include <QGuiApplication>
#include <unistd.h>

namespace {

using CreateFunction = QWidget* (*)(QWidget*);

std::function<QWidget*(QWidget*)>& factoryOverride()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

std::optional<bool>& hostedOverride()
{
    static std::optional<bool> hosted;
    return hosted;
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
        // A failed lookup is kept as well: later calls return null without trying again.
        return reinterpret_cast<CreateFunction>(libraryFunction("tavrix_web_view_create"));
    }();
    return function;
}

} // namespace

bool webEngineCanStart(bool runsAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags)
{
    if (!runsAsRoot)
        return true;
    // Unset, empty and "0" leave the sandbox on; "1" or other text turns it off. The flags are
    // split at spaces, so --no-sandbox must stand as a word of its own.
    const QByteArray disabled = disableSandbox.trimmed();
    return (!disabled.isEmpty() && disabled != "0") || chromiumFlags.split(' ').contains("--no-sandbox");
}

bool embeddedWebViewsHosted()
{
    if (hostedOverride())
        return *hostedOverride();
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QWidget* createEmbeddedWebView(QWidget* parent)
{
    if (factoryOverride())
        return factoryOverride()(parent);
    // Comes before the hosted branch, so root with the sandbox on gets no view on xcb either.
    if (!webEngineCanStartHere()) {
        logger::error(QStringLiteral("网页组件无法以 root 身份启动（沙箱未关闭），页面留空"));
        return nullptr;
    }
    if (embeddedWebViewsHosted())
        return new HostedWebView(parent);
    const CreateFunction create = createFunction();
    return create ? create(parent) : nullptr;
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

void setEmbeddedWebViewsHosted(std::optional<bool> hosted)
{
    hostedOverride() = hosted;
}
