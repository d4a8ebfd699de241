// The Tavrix executable: starts Qt, hands its arguments to the application and runs until the
// main window closes.
#include "main.h"

#include <QApplication>
#include <QWidget>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrix"));
    QApplication::setOrganizationName(QStringLiteral("Tavrix"));
    std::unique_ptr<QWidget> window(appMain(application.arguments().mid(1)));
    return application.exec();
}
