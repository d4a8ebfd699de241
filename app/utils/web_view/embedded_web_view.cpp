#include "utils/web_view/embedded_web_view.h"

#include "utils/log/logger.h"
#include "utils/own_library.h"

#include <unistd.h>

namespace {

using CreateFunction = QWidget* (*)(QWidget*);

std::function<QWidget*(QWidget*)>& factoryOverride()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

CreateFunction libraryFunction()
{
    static const CreateFunction function = reinterpret_cast<CreateFunction>(ownLibraryFunction(
        QStringLiteral("libtavrix_web_view.so"), "tavrix_web_view_create", QStringLiteral("网页组件无法加载：")));
    return function;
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
    if (!webEngineCanStart(
            geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))) {
        logger::error(QStringLiteral("网页组件无法以 root 身份启动（沙箱未关闭），页面留空"));
        return nullptr;
    }
    const CreateFunction create = libraryFunction();
    return create ? create(parent) : nullptr;
}

void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory)
{
    factoryOverride() = std::move(factory);
}
