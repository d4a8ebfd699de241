#include "top_level_window.h"

#include "window_geometry.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

TopLevelWindow::TopLevelWindow()
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/assets/logo/logo2.png")));
    setGeometry(initialWindowGeometry(QGuiApplication::primaryScreen()));
}
