/*
 * Sets up the runner's window entirely in its constructor: title, icon from an embedded resource,
 * then a geometry computed from the primary screen.
 */
#include "top_level_window.h"

#include "window_geometry.h"

#include "framework/png_image.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

TopLevelWindow::TopLevelWindow()
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(readPng(QStringLiteral(":/assets/logo/logo2.png")))));
    setGeometry(initialWindowGeometry(QGuiApplication::primaryScreen()));
}
