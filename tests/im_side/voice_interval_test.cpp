// Voice recording (against a recorder without a microphone) and the rate limiter.
#include "framework/overlay.h"
#include "utils/interval_do.h"
#include "utils/media/media_library.h"
#include "utils/voice_record.h"

#include "await.h"
#include "manual_timers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora_common;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Notes what it is asked to do and writes no audio and no file. The tests read its fields to see
// whether a recording was really started or stopped.
class FakeRecorder : public AudioRecorder {
public:
    bool permission = true;
    bool recording = false;
    // One path for each start, in order, so duplicates would show.
    QStringList started;
    bool hasPermission() override { return permission; }
    void start(const QString& path) override
    {
        started.append(path);
        recording = true;
    }
    bool isRecording() const override { return recording; }
    // Never suspends, so awaiting it finishes at once.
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
        // The recorder is moved into the options and from there to the VoiceRecord. This plain
        // pointer stays usable only as long as `voice` lives.
        recorder = fake.get();
        VoiceRecord::Options options;
        options.recorder = std::move(fake);
        options.folder = dir.filePath(QStringLiteral("voice"));
        // The length of a recording is taken from this clock, which a test moves by hand and
        // separately from the timers.
        options.clock = [this] { return now; };
        // The first callback takes a recording the user ended, the second one that was ended by
        // the time limit. Separate lists show which of them ran.
        voice = std::make_unique<VoiceRecord>(
            [this](int s, const QString& p) {
                finished.append({s, p});
            },
            [this](int s, const QString& p) {
                interrupted.append({s, p});
            },
            std::move(options));
    }

    ManualTimers time; // made before the recorder, so its tick is a manual one
    QTemporaryDir dir;
    // Counted in milliseconds: adding 3000 makes a recording of 3 seconds.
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
    // 800 ms is cut down to 0 whole seconds, and the recording is still reported, not dropped.
    now += 800;
    await(voice->stop());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].seconds, 0);
    EXPECT_EQ(finished[0].path, recorder->started.value(0));
    // The fake recorder writes nothing, so the file found here was made by VoiceRecord itself.
    EXPECT_TRUE(QFileInfo::exists(finished[0].path));
    EXPECT_TRUE(finished[0].path.startsWith(dir.filePath(QStringLiteral("voice/"))));
    EXPECT_TRUE(finished[0].path.endsWith(QStringLiteral(".m4a")));
}

TEST_F(VoiceRecordTest, ReachingTheLimitInterruptsOnce)
{
    await(voice->start());
    // Clock and timers advance together for 59 seconds. The timer only prompts a check; the clock
    // decides how long the recording has lasted.
    for (int second = 1; second < 60; ++second) {
        now += 1000;
        time.advance(std::chrono::seconds(1));
    }
    // 59 * 1000 + 999 = 59999 ms. The timers have advanced 60 seconds by now, yet nothing may end,
    // because the limit is not a count of ticks.
    now += 999; // 59.999 s
    time.advance(std::chrono::seconds(1));
    EXPECT_TRUE(interrupted.isEmpty());
    EXPECT_TRUE(recorder->recording);
    // This makes exactly 60000 ms, so the next tick ends the recording.
    now += 1;
    time.advance(std::chrono::seconds(1));
    // Stopping the recorder is a coroutine, so the report may come after the tick itself.
    ASSERT_TRUE(waitUntil([&] { return !interrupted.isEmpty(); }));
    EXPECT_EQ(interrupted[0].seconds, 60);
    EXPECT_EQ(interrupted[0].path, voice->path());
    EXPECT_FALSE(recorder->recording);
    // The user lets go afterwards: nothing more is reported.
    await(voice->stop());
    // Time goes on so that a tick left running would show up as a second report.
    now += 5000;
    time.advance(std::chrono::seconds(5));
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
    // `now` does not move between these starts, so a file name made from the clock alone would
    // repeat.
    await(voice->stop());
    await(voice->start());
    await(voice->stop());
    // The set drops duplicates: two recordings from the loop and two from here must leave 4
    // different paths.
    EXPECT_EQ(QSet<QString>(recorder->started.begin(), recorder->started.end()).size(), 4);
}

TEST_F(VoiceRecordTest, NoPermissionRecordsNothingAndSaysSo)
{
    recorder->permission = false;
    // Clears an earlier toast, so the text read below comes from this start.
    Overlay::instance().dismiss();
    await(voice->start());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("没有可用的麦克风，无法录音"));
    // Stopping after a refused start must report nothing.
    await(voice->stop());
    EXPECT_TRUE(recorder->started.isEmpty());
    EXPECT_TRUE(finished.isEmpty());
    // The folder is made only once a recording may begin, so a refusal leaves no trace on disk.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("voice"))));
}

TEST(VoiceRecordQtTest, WithoutAMicrophoneTheQtRecorderRecordsAndReportsNothing)
{
    // With a microphone present the test would make a real recording, so it is skipped there.
    if (velmora_common::hasAudioInput())
        GTEST_SKIP() << "this machine has a microphone";
    QTemporaryDir dir;
    QList<Report> reports;
    // One function serves both callbacks, so a report of either kind would land in this list.
    const auto report = [&](int s, const QString& p) { reports.append({s, p}); };
    // The recorder is left unset here, which makes VoiceRecord use its own Qt one.
    VoiceRecord::Options options;
    options.folder = dir.filePath(QStringLiteral("voice"));
    VoiceRecord voice(report, report, std::move(options));
    await(voice.start());
    await(voice.stop());
    EXPECT_TRUE(voice.path().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("voice"))));
}

TEST(IntervalDoTest, RunLetsOneCallThroughPerWindow)
{
    qint64 now = 0;
    IntervalDo limiter(nullptr, std::chrono::milliseconds(2000), std::chrono::milliseconds(1500), [&] { return now; });
    QList<qint64> ran;
    // The window is 2000 ms and must be exceeded. 0 runs; 1500 and 2000 are still inside; 2001
    // runs and opens a new window; 3000 is only 999 after it; 4002 is 2001 after it and runs.
    for (qint64 t : {0, 1500, 2000, 2001, 3000, 4002}) {
        now = t;
        limiter.run([&] { ran.append(now); });
    }
    EXPECT_EQ(ran, (QList<qint64>{0, 2001, 4002}));
}

TEST(IntervalDoTest, DropCallsTheLastFunctionOnceAfterQuiet)
{
    // Made before the limiter, so that the limiter's timer is a manual one.
    ManualTimers time;
    IntervalDo limiter;
    QStringList calls;
    limiter.drop([&] { calls.append(QStringLiteral("a")); });
    time.advance(std::chrono::milliseconds(1499));
    // Each drop replaces the waiting function and starts the 1500 ms wait again. At 1499 ms the
    // previous one was 1 ms short of running.
    limiter.drop([&] { calls.append(QStringLiteral("b")); });
    time.advance(std::chrono::milliseconds(1499));
    limiter.drop([&] { calls.append(QStringLiteral("c")); });
    time.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(limiter.isPending());
    // The 1500th ms since the last drop, though 4498 ms since the first.
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(calls, QStringList{QStringLiteral("c")});
    EXPECT_FALSE(limiter.isPending());
    // The timer fires once; further time must not run the function again.
    time.advance(std::chrono::seconds(10));
    EXPECT_EQ(calls, QStringList{QStringLiteral("c")});
}

TEST(IntervalDoTest, EachOwnerHasItsOwnTimer)
{
    ManualTimers time;
    IntervalDo first;
    IntervalDo second;
    QStringList runs;
    first.drop([&] { runs << QStringLiteral("first"); });
    time.advance(std::chrono::milliseconds(1000));
    second.drop([&] { runs << QStringLiteral("second"); });
    // 1500 ms since the first drop but only 500 since the second, so only the first is due.
    time.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(runs, QStringList{QStringLiteral("first")}) << "the second drop did not restart the first";
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(runs, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

} // namespace
