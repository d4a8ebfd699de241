#include "utils/web_view/embedded_web_view.h"

#include "utils/log/logger.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using CreateFunction = QWidget* (*)(QWidget*);

std::function<QWidget*(QWidget*)>& factoryOverride()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

// Loaded by absolute path from the executable's folder, never through the search path.
CreateFunction libraryFunction()
{
    static const CreateFunction function = [] {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/libtavrix_web_view.so"));
        auto create = reinterpret_cast<CreateFunction>(library.resolve("tavrix_web_view_create"));
        if (!create)
            logger::error(QStringLiteral("网页组件无法加载: ") + library.errorString());
        return create;
    }();
    return function;
}

} // namespace

QWidget* createEmbeddedWebView(QWidget* parent)
{
    if (factoryOverride())
        return factoryOverride()(parent);
    const CreateFunction create = libraryFunction();
    return create ? create(parent) : nullptr;
}

void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory)
{
    factoryOverride() = std::move(factory);
}
