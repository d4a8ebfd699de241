// The Tavrix executable: keeps one instance per user session, opens the main window, hands the
// command-line arguments to the application and runs until the window closes (exit code 0; 1
// when another instance was running).
#include "main.h"
#include "command_line.h"
#include "single_instance.h"
#include "top_level_window.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "utils/window/window_manager.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The web view library, loaded later, shares OpenGL contexts with the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));

    SingleInstance instance(SingleInstance::defaultFolder(), QStringLiteral("tavrix"));
    if (!instance.acquire())
        return 1;

    TopLevelWindow window;
    QObject::connect(
        &instance, &SingleInstance::activationRequested, &window, [] { WindowManager::instance().bringToFront(); });
    appMain(commandLineAsUtf8(argc, argv), &window);
    window.show();
    const int code = application.exec();

    // Controllers close while the application object still exists.
    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
    return code;
}
