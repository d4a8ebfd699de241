// The window's DPI arithmetic, the arguments handed to the application and the single-instance
// guard between two guards of one process, and the folder it keeps its lock in.
#include "command_line.h"
#include "opengl_sharing.h"
#include "single_instance.h"
#include "window_geometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(WindowGeometry, ScalesOriginAndSizeByTheScreensDpiCuttingTowardsZero)
{
    const struct {
        double dpi;
        QRect expected;
    } cases[] = {
        {96, {10, 10, 1400, 900}},
        {120, {12, 12, 1750, 1125}},
        {144, {15, 15, 2100, 1350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(scaleToDpi(kWindowOrigin, kWindowSize, c.dpi), c.expected);
    }
}

TEST(CommandLine, HandsOverEveryArgumentButTheProgramPathAsUtf8)
{
    const char* argv[] = {"/opt/tavrix/Tavrix", "--server", "https://api.example.cn", "澜川", "", "bad\xff\xfe"};
    EXPECT_EQ(commandLineAsUtf8(6, argv),
        (QStringList{"--server", "https://api.example.cn", QStringLiteral("澜川"), QString(), QString()}));
    EXPECT_TRUE(commandLineAsUtf8(1, argv).isEmpty());
}

// Only a start that surely runs on xcb, where web views are hosted by their own program, goes
// without the shared OpenGL context.
TEST(OpenGLSharing, OnlyAStartSurelyOnXcbGoesWithout)
{
    const struct {
        const char* what;
        PlatformHints hints;
        bool shares;
    } cases[] = {
        {"nothing named, an X session", {{}, "", "x11", ""}, false},
        {"nothing named, no session", {{}, "", "", ""}, false},
        {"QT_QPA_PLATFORM=xcb in a Wayland session", {{}, "xcb", "wayland", "wayland-0"}, false},
        {"xcb with options", {{}, "xcb:nograb", "", ""}, false},
        {"-platform xcb over QT_QPA_PLATFORM", {{"-platform", "xcb"}, "wayland", "", ""}, false},
        {"nothing named, a Wayland session", {{}, "", "wayland", ""}, true},
        {"nothing named, a Wayland display", {{}, "", "", "wayland-0"}, true},
        {"QT_QPA_PLATFORM=wayland", {{}, "wayland", "", ""}, true},
        {"-platform offscreen", {{"--server", "http://127.0.0.1:1", "-platform", "offscreen"}, "", "", ""}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sharesOpenGLContexts(c.hints), c.shares) << c.what;
}

TEST(SingleInstance, ALaterStartAsksTheFirstToComeForwardAndGivesUp)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("tavrix"));
    ASSERT_TRUE(first.acquire());
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    // The lock holds the process id and host name: the user's own.
    EXPECT_EQ(QFile::permissions(folder.filePath(QStringLiteral("tavrix.lock"))),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    bool secondAcquired = true;
    {
        SingleInstance second(folder.path(), QStringLiteral("tavrix"));
        secondAcquired = second.acquire(std::chrono::milliseconds(2000));
    }
    EXPECT_FALSE(secondAcquired);
    EXPECT_TRUE(testing_support::waitUntil([&] { return activations.size() == 1; }));
}

TEST(SingleInstance, TheTempFallbackIsUsedOnlyWhileItIsThisUsersPrivateFolder)
{
    QTemporaryDir root;
    const QString own = root.filePath(QStringLiteral("tavrix-%1").arg(::getuid()));
    const QByteArray path = QFile::encodeName(own);

    // Missing: made 0700 and used.
    EXPECT_EQ(SingleInstance::privateFolderIn(root.path()), own);
    EXPECT_EQ(QFileInfo(own).permissions() & 0x0077, 0);

    QString problem;
    ASSERT_EQ(::chmod(path.constData(), 0777), 0); // loosened: refused, never repaired
    EXPECT_FALSE(SingleInstance::privateFolderIn(root.path(), &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("0700")));

    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("planted"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("planted")), own)); // a link to a folder
    EXPECT_FALSE(SingleInstance::privateFolderIn(root.path(), &problem));

    ASSERT_TRUE(QFile::remove(own));
    ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
    if (::chown(path.constData(), 65534, 65534) == 0) { // someone else's (planting one needs root)
        EXPECT_FALSE(SingleInstance::privateFolderIn(root.path(), &problem));
        EXPECT_TRUE(problem.contains(QStringLiteral("其他用户")));
    }
}
