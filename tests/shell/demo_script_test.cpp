// scripts/demo builds what it runs: the client, the libraries it loads by name and the stand-in
// server; never the tests and benchmarks, which take most of a cold build.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

namespace {

void writeTool(const QDir& dir, const QString& name, const QByteArray& script)
{
    QFile tool(dir.filePath(name));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n" + script);
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DemoScript, BuildsOnlyTheClientAndTheStandInServer)
{
    QTemporaryDir dir;
    const QDir tools(dir.path());
    // A cmake that records its arguments and fails the build step, which ends the demo there; every
    // package counts as installed.
    writeTool(tools, QStringLiteral("cmake"), "echo \"$*\" >> \"$CMAKE_CALLS\"\n[ \"$1\" != --build ]\n");
    writeTool(tools, QStringLiteral("dpkg-query"), "echo 'install ok installed'\n");
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("PATH"), dir.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("CMAKE_CALLS"), dir.filePath(QStringLiteral("calls")));
    environment.insert(QStringLiteral("BUILD_DIR"), dir.filePath(QStringLiteral("build")));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral("bash"), {QStringLiteral(TAVRIX_SOURCE_ROOT "/scripts/demo")});
    ASSERT_TRUE(demo.waitForFinished(int(testing_support::stretched(std::chrono::seconds(30)).count())));
    EXPECT_NE(demo.exitCode(), 0);

    QFile calls(dir.filePath(QStringLiteral("calls")));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    QStringList builds;
    for (const QByteArray& line : calls.readAll().split('\n'))
        if (line.startsWith("--build"))
            builds << QString::fromUtf8(line);
    ASSERT_EQ(builds.size(), 1);
    const QStringList words = builds.front().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype target = words.indexOf(QStringLiteral("--target"));
    ASSERT_GE(target, 0) << builds.front().toStdString();
    // The client and the stand-in server, and nothing that only the tests and benchmarks need (nor all).
    const QStringList targets = words.mid(target + 1);
    EXPECT_TRUE(targets.contains(QStringLiteral("Tavrix"))) << builds.front().toStdString();
    EXPECT_TRUE(targets.contains(QStringLiteral("tavrix-devserver"))) << builds.front().toStdString();
    static const QRegularExpression notForTheDemo(QStringLiteral("^all$|test|bench|fuzz|gallery|walk"));
    for (const QString& name : targets)
        EXPECT_FALSE(name.contains(notForTheDemo)) << name.toStdString();
}

} // namespace
