/*
 * These tests run a real FileLoggerOutput as an spdlog sink in temporary folders and read back the
 * files it writes. LogFixture puts a console sink beside it and supplies the clock, so a test can
 * prepare the folder, call start(), move the time and log entries. The time at init() decides
 * which day's file is used and which old files go; later changes of the clock show only in the
 * stamps of entries. PlantedLog repeats one scenario for several kinds of prepared file or folder
 * and expects the fallback folder to be used.
 */
#include "utils/log/file_logger_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A logger whose file output lives in a temporary folder with a clock the test sets; what the
// output reports about its clean-up is captured from the console side.
struct LogFixture {
    // Declared first because `folder` is initialised from it, and destroyed last, after the output
    // that writes inside it.
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/logs");
    QDateTime now;
    // The console sink keeps a reference to this stream, so it has to outlive `log`.
    std::ostringstream console;
    std::shared_ptr<FileLoggerOutput> file;
    std::shared_ptr<spdlog::logger> log;

    explicit LogFixture(const QDateTime& start)
        : now(start)
    {
        auto consoleSink = std::make_shared<spdlog::sinks::ostream_sink_mt>(console);
        // Level and text without a time, so that tests can search for strings such as "info
        // Deleted old log file: ".
        consoleSink->set_pattern("%l %v");
        // The clock reads `now` through `this` at each call: assigning to `now` moves the time,
        // and a fixture must not be copied or moved.
        file = std::make_shared<FileLoggerOutput>(folder, [this] { return now; });
        log = std::make_shared<spdlog::logger>("test", spdlog::sinks_init_list{consoleSink, file});
        // spdlog starts at info, which would drop the debug entry of the first test.
        log->set_level(spdlog::level::trace);
    }
    // The output gets the logger it belongs to, so its own messages also reach the console sink.
    void start() { file->init(*log); }
    void touch(const QString& name) const
    {
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + name);
        // A failed ASSERT leaves touch() only; the calling test is marked failed but goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    QString content(const QString& name) const
    {
        QFile f(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(FileLoggerOutput, WritesTheDaysFileWithHeaderAndPlainEntryLines)
{
    LogFixture f(at(2025, 3, 5, 9, 7, 3));
    f.start();
    ASSERT_TRUE(f.file->isOpen());
    f.log->debug("first");
    // Eight months later the entry still goes to the file of the start. The header pads its
    // numbers (09:07:03), the entry stamps do not (9:7).
    f.now = at(2025, 11, 12, 14, 5);
    f.log->error("两行\n消息");

    EXPECT_EQ(f.files(), QStringList{QStringLiteral("2025-03-05.log")});
    EXPECT_EQ(f.content(QStringLiteral("2025-03-05.log")),
        QStringLiteral("=== Log started at 2025-03-05 09:07:03 ===\n"
                       "[5-3-2025 | 9:7] first\n"
                       "[12-11-2025 | 14:5] 两行\n消息\n"));
    // Qt's permission flags use one hex digit per class, so 0x0077 covers all group and other
    // bits.
    EXPECT_EQ(QFile::permissions(f.folder) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(f.folder + QStringLiteral("/2025-03-05.log")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(FileLoggerOutput, SecondStartOnTheSameDayAppendsWithoutNewHeader)
{
    LogFixture first(at(2025, 3, 5, 8, 0));
    first.start();
    first.log->info("one");
    // Logger and fixture share the output; both references must go before it is destroyed, as at
    // the end of a program run.
    first.log.reset();
    first.file.reset();

    LogFixture second(at(2025, 3, 5, 23, 59));
    // The constructor has already built an output for the second fixture's own folder. Output and
    // logger are both replaced before start(), since the old logger still holds the old output.
    second.folder = first.folder;
    second.file = std::make_shared<FileLoggerOutput>(second.folder, [&] { return second.now; });
    second.log = std::make_shared<spdlog::logger>("again", second.file);
    second.start();
    second.now = at(2025, 3, 6, 0, 1); // after midnight: still the file of the start
    second.log->info("two");

    EXPECT_EQ(second.files(), QStringList{QStringLiteral("2025-03-05.log")});
    EXPECT_EQ(second.content(QStringLiteral("2025-03-05.log")),
        QStringLiteral("=== Log started at 2025-03-05 08:00:00 ===\n[5-3-2025 | 8:0] one\n[6-3-2025 | 0:1] two\n"));
}

TEST(FileLoggerOutput, StartDeletesFilesFiveOrMoreDaysOldAndWarnsAboutOtherNames)
{
    LogFixture f(at(2025, 3, 10, 14, 0));
    // The number is padded to two digits, giving 2025-03-01.log to 2025-03-10.log.
    for (int day = 1; day <= 10; ++day)
        f.touch(QStringLiteral("2025-03-%1.log").arg(day, 2, 10, QLatin1Char('0')));
    f.touch(QStringLiteral("notes.log"));
    f.touch(QStringLiteral("2025-03-01.txt"));
    f.start();

    // Seen from 10 March, the file of the 5th is five days old and goes, that of the 6th is four
    // days old and stays.
    EXPECT_EQ(f.files(),
        (QStringList{"2025-03-01.txt", "2025-03-06.log", "2025-03-07.log", "2025-03-08.log", "2025-03-09.log",
            "2025-03-10.log", "notes.log"}));
    const std::string console = f.console.str();
    EXPECT_NE(
        console.find("info Deleted old log file: " + f.folder.toStdString() + "/2025-03-05.log"), std::string::npos);
    // A .log name without a date is reported and kept; the .txt file is passed over silently
    // although its name holds an old date.
    EXPECT_NE(console.find("warning Invalid log file name: notes.log"), std::string::npos);
    EXPECT_EQ(console.find("2025-03-01.txt"), std::string::npos);
    // The clean-up's messages reached the console only: the day's file held no entry yet.
    EXPECT_EQ(f.content(QStringLiteral("2025-03-10.log")), QString());
}

TEST(FileLoggerOutput, FolderThatCannotBeCreatedLeavesTheConsoleOnly)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + QStringLiteral("/logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    std::ostringstream console;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(console);
    // No fallback folder is given here, so the output stays closed; the logger still passes
    // entries to it and must go on working.
    auto file = std::make_shared<FileLoggerOutput>(dir.path() + QStringLiteral("/logs"));
    spdlog::logger log("test", {sink, file});
    file->init(log);
    EXPECT_FALSE(file->isOpen());
    log.info("still printed");
    EXPECT_NE(console.str().find("still printed"), std::string::npos);
}

enum class Plant { SymlinkFile, SymlinkFolder, OtherUsersFile, HardLinkedFile, Pipe };

struct PlantCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    Plant plant;
};

class PlantedLog : public ::testing::TestWithParam<PlantCase> { };

// Someone else prepared the day's file or the folder: the log goes to the private fallback folder
// with a line saying why, and nothing is written through what was planted.
TEST_P(PlantedLog, IsRefusedAndTheFallbackFolderIsUsed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    const QString fallback = dir.filePath(QStringLiteral("private/logs"));
    const QString target = dir.filePath(QStringLiteral("victim"));
    const QString day = folder + QStringLiteral("/2025-03-05.log");
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // mkpath runs in every case, being the left operand, which is why the SymlinkFolder case first
    // removes the folder to free its name.
    ASSERT_TRUE(QDir().mkpath(folder) || GetParam().plant == Plant::SymlinkFolder);
    switch (GetParam().plant) {
    case Plant::SymlinkFile:
        ASSERT_TRUE(QFile::link(target, day));
        break;
    case Plant::SymlinkFolder:
        ASSERT_TRUE(QDir().rmdir(folder));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder));
        break;
    case Plant::OtherUsersFile:
        // A copy, so that changing its owner leaves the victim file as it was.
        ASSERT_TRUE(QFile::copy(target, day));
        if (::chown(QFile::encodeName(day).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "changing a file's owner needs root";
        break;
    case Plant::HardLinkedFile:
        // Both names now stand for the same file: anything written to the day's file would show up
        // in the victim.
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(day).constData()), 0);
        break;
    case Plant::Pipe:
        // Opening a pipe for writing normally blocks until a reader appears, so an output that
        // simply opened it would hang here.
        ASSERT_EQ(::mkfifo(QFile::encodeName(day).constData(), 0666), 0);
        break;
    }

    const QDateTime now = at(2025, 3, 5, 9, 0);
    // The fallback path does not exist yet, neither "private" nor "logs" in it, so init() has to
    // create both.
    auto file = std::make_shared<FileLoggerOutput>(
        folder, [&] { return now; }, fallback);
    spdlog::logger log("test", file);
    file->init(log);
    log.info("entry");

    ASSERT_TRUE(file->isOpen());
    EXPECT_EQ(file->filePath(), fallback + QStringLiteral("/2025-03-05.log"));
    QFile written(file->filePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    // The reason names the refused folder and comes before the entry, which must be the last line.
    EXPECT_TRUE(content.contains(QStringLiteral("日志目录 ") + folder)) << content.toStdString();
    EXPECT_TRUE(content.endsWith(QStringLiteral("entry\n")));
    EXPECT_EQ(QFile::permissions(file->filePath()) & 0x0077, 0);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
    // The folder exists in the SymlinkFolder case alone; elsewhere QDir finds no entries in a
    // missing folder and the check holds as well.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedLog,
    ::testing::Values(PlantCase{"SymlinkFile", Plant::SymlinkFile}, PlantCase{"SymlinkFolder", Plant::SymlinkFolder},
        PlantCase{"OtherUsersFile", Plant::OtherUsersFile}, PlantCase{"HardLinkedFile", Plant::HardLinkedFile},
        PlantCase{"Pipe", Plant::Pipe}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileLoggerOutput, AnExistingDaysFileOfThisUserIsMadePrivate)
{
    LogFixture f(at(2025, 3, 5, 9, 0));
    f.touch(QStringLiteral("2025-03-05.log"));
    // Bits are added to the present ones, so the user keeps access and the extra rights are all
    // that start() has to take away.
    QFile::setPermissions(f.folder, QFile::permissions(f.folder) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString day = f.folder + QStringLiteral("/2025-03-05.log");
    QFile::setPermissions(day, QFile::permissions(day) | QFileDevice::ReadOther | QFileDevice::WriteGroup);
    f.start();
    ASSERT_TRUE(f.file->isOpen());
    EXPECT_EQ(QFile::permissions(day) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(f.folder) & 0x0077, 0);
}

} // namespace
