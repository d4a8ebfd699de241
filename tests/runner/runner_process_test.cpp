// Two real Tavrix processes on a private Xvfb display: a second start exits with 1 and brings
// the first window forward, maximised and focused; closing the window ends the first with 0.
#include "x_display.h"

#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("澜川知策");

QProcessEnvironment clientEnvironment(const XDisplay& display, const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    return environment;
}

void startClient(QProcess& process, const QProcessEnvironment& environment, const QString& server, const QString& cwd)
{
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(cwd);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Tavrix"), {QStringLiteral("--server"), server});
}

} // namespace

TEST(RunnerProcess, ASecondStartBringsTheFirstWindowForwardAndExitsWithOne)
{
    XDisplay display;
    ASSERT_TRUE(display.isOpen()) << "Xvfb did not start";
    devserver::DevServer server;
    ASSERT_TRUE(server.listen());
    devserver::demo::install(server);
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(
        home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment environment = clientEnvironment(display, home);
    const QString base = server.baseUrl().toString();

    QProcess first;
    startClient(first, environment, base, home.path());
    std::optional<unsigned long> window;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (window = display.findWindow(kTitle)).has_value(); }, 30000))
        << first.readAll().toStdString();
    const QRect screen(QPoint(0, 0), display.screenSize());
    // Maximised shortly after it is shown.
    ASSERT_TRUE(testing_support::waitUntil([&] { return display.geometry(*window) == screen; }, 10000));

    // Somebody makes it small, and another window covers it and takes the focus.
    const QRect small(100, 80, 900, 600);
    display.moveResize(*window, small);
    ASSERT_TRUE(testing_support::waitUntil([&] { return display.geometry(*window) == small; }));
    const unsigned long cover = display.coverScreen();
    ASSERT_EQ(display.topmost(), cover);
    display.touch(*window);

    QProcess second;
    startClient(second, environment, base, home.path());
    ASSERT_TRUE(testing_support::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);

    EXPECT_TRUE(testing_support::waitUntil([&] { return display.geometry(*window) == screen; }, 10000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return display.topmost() == *window; }, 10000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return display.focusedTopLevel() == *window; }, 10000));

    display.requestClose(*window);
    ASSERT_TRUE(testing_support::waitUntil([&] { return first.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// What the first screen needs and no more: by the time the login page is shown and the window
// maximised, neither FFmpeg (loaded with the first video), Qt Multimedia with its sound libraries
// (loaded with the first player, recorder, camera or device query), Qt Charts (loaded with the first
// atlas page) nor any image-format plugin
// (the pictures shown are PNGs, read by Qt's own reader) is mapped.
TEST(RunnerProcess, TheLoginPageMapsNeitherFfmpegQtMultimediaNorImageFormatPlugins)
{
    XDisplay display;
    ASSERT_TRUE(display.isOpen()) << "Xvfb did not start";
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(
        home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess client;
    startClient(client, clientEnvironment(display, home), QStringLiteral("http://127.0.0.1:9"), home.path());
    std::optional<unsigned long> window;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (window = display.findWindow(kTitle)).has_value(); }, 30000))
        << client.readAll().toStdString();
    const QRect screen(QPoint(0, 0), display.screenSize());
    ASSERT_TRUE(testing_support::waitUntil([&] { return display.geometry(*window) == screen; }, 10000));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libtavrix_im.so")); // the right process, fully started
    for (const char* library : {"libavcodec", "libavformat", "libswscale", "libtavrix_video", "libQt6Multimedia",
             "libpulse", "libtavrix_media", "libQt6Charts", "libtavrix_charts", "/imageformats/"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    client.terminate();
    EXPECT_TRUE(client.waitForFinished(int(testing_support::stretched(std::chrono::seconds(15)).count())));
}
