// The Tavrix executable: keeps one instance per user session, opens the main window, hands the
// command-line arguments to the application and runs until the window closes (exit code 0; 1
// when another instance was running).
#include "main.h"
#include "command_line.h"
#include "opengl_sharing.h"
#include "single_instance.h"
#include "top_level_window.h"

#include "res/fonts.h"
#include "utils/log/logger.h"
#include "utils/private_files.h"
#include "utils/window/window_manager.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (sharesOpenGLContexts(platformHints(commandLineAsUtf8(argc, argv))))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));
    velmora_common::PrivateFiles::keepToolkitSettingsPrivate();
    QApplication::setFont(velmora_common::withColorEmoji(QApplication::font()));

    // Without a safe folder for the guard, this start goes on without it.
    QString problem;
    const std::optional<QString> folder = SingleInstance::defaultFolder(&problem);
    std::unique_ptr<SingleInstance> instance;
    if (folder) {
        instance = std::make_unique<SingleInstance>(*folder, QStringLiteral("tavrix"));
        if (!instance->acquire())
            return 1;
    } else {
        logger::warning(QStringLiteral("单实例检查已跳过：") + problem);
    }

    int code = 0;
    {
        TopLevelWindow window;
        if (instance)
            QObject::connect(instance.get(), &SingleInstance::activationRequested, &window,
                [] { WindowManager::instance().bringToFront(); });
        appMain(commandLineAsUtf8(argc, argv), &window); // shows the window with its first page
        code = application.exec();
        appClose();
    }
    // No loop runs the deletions queued since the loop ended: they run now, so that every web page
    // goes before the web engine's profile goes with the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
