// Voice recording (against a recorder without a microphone) and the rate limiter.
#include "utils/interval_do.h"
#include "utils/voice_record.h"

#include "await.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora_common;
using testing_support::await;
using testing_support::waitUntil;

namespace {

class FakeRecorder : public AudioRecorder {
public:
    bool permission = true;
    bool recording = false;
    QStringList started;
    bool hasPermission() override { return permission; }
    void start(const QString& path) override
    {
        started.append(path);
        recording = true;
    }
    bool isRecording() const override { return recording; }
    QCoro::Task<void> stop() override
    {
        recording = false;
        co_return;
    }
};

struct Report {
    int seconds;
    QString path;
};

class VoiceRecordTest : public ::testing::Test {
protected:
    VoiceRecordTest()
    {
        auto fake = std::make_unique<FakeRecorder>();
        recorder = fake.get();
        VoiceRecord::Options options;
        options.recorder = std::move(fake);
        options.folder = dir.filePath(QStringLiteral("voice"));
        options.clock = [this] { return now; };
        options.tick = std::chrono::milliseconds(1);
        voice = std::make_unique<VoiceRecord>(
            [this](int s, const QString& p) {
                finished.append({s, p});
            },
            [this](int s, const QString& p) {
                interrupted.append({s, p});
            },
            std::move(options));
    }

    QTemporaryDir dir;
    qint64 now = 1'700'000'000'000;
    FakeRecorder* recorder = nullptr;
    std::unique_ptr<VoiceRecord> voice;
    QList<Report> finished;
    QList<Report> interrupted;
};

TEST_F(VoiceRecordTest, ShortRecordingReportsZeroSeconds)
{
    await(voice->start());
    ASSERT_TRUE(recorder->recording);
    now += 800;
    await(voice->stop());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].seconds, 0);
    EXPECT_EQ(finished[0].path, recorder->started.value(0));
    EXPECT_TRUE(QFileInfo::exists(finished[0].path));
    EXPECT_TRUE(finished[0].path.startsWith(dir.filePath(QStringLiteral("voice/"))));
    EXPECT_TRUE(finished[0].path.endsWith(QStringLiteral(".m4a")));
}

TEST_F(VoiceRecordTest, ReachingTheLimitInterruptsOnce)
{
    await(voice->start());
    now += 59'999;
    testing_support::spin(20);
    EXPECT_TRUE(interrupted.isEmpty());
    now += 1;
    ASSERT_TRUE(waitUntil([&] { return !interrupted.isEmpty(); }));
    EXPECT_EQ(interrupted[0].seconds, 60);
    EXPECT_EQ(interrupted[0].path, voice->path());
    EXPECT_FALSE(recorder->recording);
    // The user lets go afterwards: nothing more is reported.
    await(voice->stop());
    testing_support::spin(20);
    EXPECT_EQ(interrupted.size(), 1);
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(VoiceRecordTest, EachRecordingGetsItsOwnFile)
{
    for (int i = 0; i < 2; ++i) {
        await(voice->start());
        now += 3000;
        await(voice->stop());
    }
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0].seconds, 3);
    EXPECT_NE(finished[0].path, finished[1].path);
    // Two starts within one millisecond still get two files.
    await(voice->start());
    await(voice->stop());
    await(voice->start());
    await(voice->stop());
    EXPECT_EQ(QSet<QString>(recorder->started.begin(), recorder->started.end()).size(), 4);
}

TEST_F(VoiceRecordTest, NoPermissionRecordsNothing)
{
    recorder->permission = false;
    await(voice->start());
    await(voice->stop());
    EXPECT_TRUE(recorder->started.isEmpty());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("voice"))));
}

TEST(VoiceRecordQtTest, TheQtRecorderComesUpWithoutAMicrophone)
{
    // Creating the real recorder must not crash where no audio stack is set up.
    VoiceRecord voice({}, {});
    EXPECT_TRUE(voice.path().isEmpty());
}

TEST(IntervalDoTest, RunLetsOneCallThroughPerWindow)
{
    qint64 now = 0;
    IntervalDo limiter(nullptr, std::chrono::milliseconds(2000), std::chrono::milliseconds(1500), [&] { return now; });
    QList<qint64> ran;
    for (qint64 t : {0, 1500, 2000, 2001, 3000, 4002}) {
        now = t;
        limiter.run([&] { ran.append(now); });
    }
    EXPECT_EQ(ran, (QList<qint64>{0, 2001, 4002}));
}

TEST(IntervalDoTest, DropCallsTheLastFunctionOnceAfterQuiet)
{
    IntervalDo limiter(nullptr, std::chrono::milliseconds(2000), std::chrono::milliseconds(60));
    QStringList calls;
    limiter.drop([&] { calls.append(QStringLiteral("a")); });
    testing_support::spin(20);
    limiter.drop([&] { calls.append(QStringLiteral("b")); });
    testing_support::spin(20);
    limiter.drop([&] { calls.append(QStringLiteral("c")); });
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    testing_support::spin(100);
    EXPECT_EQ(calls, QStringList{QStringLiteral("c")});
    EXPECT_FALSE(limiter.isPending());
}

TEST(IntervalDoTest, EachOwnerHasItsOwnTimer)
{
    IntervalDo first(nullptr, std::chrono::milliseconds(2000), std::chrono::milliseconds(30));
    IntervalDo second(nullptr, std::chrono::milliseconds(2000), std::chrono::milliseconds(30));
    int runs = 0;
    first.drop([&] { ++runs; });
    second.drop([&] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
}

} // namespace
