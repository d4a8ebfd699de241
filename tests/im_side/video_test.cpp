// Video compression and thumbnails, on clips that the ffmpeg command makes for the tests (the
// product itself only uses FFmpeg's libraries).
#include "utils/im_utils.h"
#include "utils/video_compressor.h"

#include "await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace velmora_common;
using testing_support::await;

namespace {

// Makes a handful of three-second clips once for the suite, then sends them through compression,
// thumbnails and probing and inspects the files that come out. The clips sit in one static folder
// that the tests only read from, apart from a cancelled target written beside them. Results land
// in a scratch folder, whose listing is taken before and compared after, so a test must delete
// each file it is given. The three-minute limit here bounds both the ffmpeg runs and the awaited
// calls.
constexpr int kVideoAwaitMs = 180000;

// Runs `ffmpeg -v error -y <arguments>`; false when it fails.
bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    // Sends ffmpeg's error lines to the test's own output, where they explain a failed set-up.
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -nostdin ffmpeg does not read the test's input, and -y overwrites without asking.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    // The order matters: the exit code means something only once the process has ended, and ended
    // normally. A missing command fails at the first step.
    return ffmpeg.waitForFinished(kVideoAwaitMs) && ffmpeg.exitStatus() == QProcess::NormalExit
        && ffmpeg.exitCode() == 0;
}

// A generated test pattern of `size` and `seconds` at 30 fps, H.264 at a phone's bit rate,
// with a 440 Hz tone unless `audio` is false; `filter` is applied to the picture.
QStringList patternClip(const QString& size, int seconds, const QString& videoBitRate, bool audio,
    const QString& filter = QStringLiteral("null"))
{
    // ffmpeg applies options to the next file named, so the inputs come first, then the output
    // options. The output path is left out; callers append it as the last argument.
    QStringList arguments{
        "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds)};
    if (audio)
        arguments << QStringList{
            "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
    arguments << QStringList{"-vf", filter, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    // Without a bit rate the quality is fixed instead, which keeps the simple pattern small; the
    // clip that must be sent as it is gets made this way.
    if (videoBitRate.isEmpty())
        arguments << QStringList{"-crf", "30"};
    else
        arguments << QStringList{"-b:v", videoBitRate};
    if (audio)
        arguments << QStringList{"-c:a", "aac", "-b:a", "64k"};
    return arguments;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, so a full disk cannot pass for a clip cut on purpose.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mean brightness from 0 to 255. A null picture gives 0 before the division, which would otherwise
// be by zero.
int averageGray(const QImage& image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return image.isNull() ? 0 : int(sum / (qint64(image.width()) * image.height()));
}

class VideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        clips = std::make_unique<QTemporaryDir>();
        const QString landscape = clip("landscape.mp4");
        const QString faststart = clip("faststart.mp4");
        // The chain stops at the first failure. The landscape clip must come first, since the
        // rotated, fast-start and sound-only clips are copied from it without encoding again.
        const bool made = runFfmpeg(patternClip("1920x1080", 3, "8M", true) << landscape)
            && runFfmpeg(patternClip("720x1280", 3, "6M", true) << clip("portrait.mp4"))
            && runFfmpeg(patternClip("640x360", 3, {}, true) << clip("small.mp4"))
            && runFfmpeg(
                QStringList{"-i", landscape, "-c", "copy", "-metadata:s:v:0", "rotate=90", clip("rotated.mp4")})
            // Black until 0.9 s, so its thumbnail is the picture at 1 s.
            && runFfmpeg(patternClip("1280x720", 3, "8M", false, "fade=t=in:st=0.9:d=0.05") << clip("silent.mp4"))
            && runFfmpeg(QStringList{"-i", landscape, "-c", "copy", "-movflags", "+faststart", faststart})
            && runFfmpeg(QStringList{"-i", landscape, "-vn", "-c", "copy", clip("sound_only.mp4")});
        ASSERT_TRUE(made) << "the ffmpeg command (scripts/install-deps) could not make the test clips";
        // Cut in half: with the index at the end it is unreadable; with the index in front the
        // pictures stop early.
        const QByteArray whole = readFile(landscape);
        const QByteArray indexFirst = readFile(faststart);
        // An MP4 normally has its index at the end, so the first half of this one has none. The
        // fast-start copy keeps its index and loses later pictures.
        ASSERT_TRUE(writeFile(clip("truncated.mp4"), whole.left(whole.size() / 2)));
        ASSERT_TRUE(writeFile(clip("cut.mp4"), indexFirst.left(indexFirst.size() / 2)));
        ASSERT_TRUE(writeFile(clip("text.mp4"), "这不是视频，只是改了扩展名的文本。\n"));
        // A playlist under a video's name that points at a real clip next to it, so following it
        // would succeed and be noticed.
        ASSERT_TRUE(writeFile(
            clip("playlist.mp4"), "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nlandscape.mp4\n#EXT-X-ENDLIST\n"));
    }
    // Deletes the folder with the suite; a static pointer would otherwise keep it until the
    // program ends.
    static void TearDownTestSuite() { clips.reset(); }

    static QString clip(const QString& name) { return clips->filePath(name); }
    static QStringList scratchFiles()
    {
        // Sorted by name, so that two listings can be compared directly.
        return QDir(IMUtils::createTempDir(QStringLiteral("video"))).entryList(QDir::Files, QDir::Name);
    }

    // Static because the set-up for the whole suite runs without a fixture object.
    static inline std::unique_ptr<QTemporaryDir> clips;
};

enum class Sent { Compressed, Original, Nothing };

// The stored size and the rotation are separate: the rotated clip stays 1280 x 720 with a rotation
// of 270, while its thumbnail is upright at 270 x 480.
struct VideoSourceRow {
    const char* file;
    Sent sent;
    QSize size; // stored size of what is sent
    int rotation;
    bool audio;
    QSize thumbnail; // upright; none when it cannot be made
};

// What is sent for `source`: the original, or a smaller fast-start MP4 in the scratch folder
// (removed afterwards); either way the row's picture, rotation, sound and length.
void checkSent(const QString& source, const QString& sent, const VideoSourceRow& row)
{
    const auto original = VideoCompressor::probe(source);
    const auto result = VideoCompressor::probe(sent);
    ASSERT_TRUE(original && result);
    EXPECT_EQ(result->size, row.size);
    EXPECT_EQ(result->rotation, row.rotation);
    EXPECT_EQ(result->hasAudio, row.audio);
    // A tenth of a second is three pictures at 30 fps, which leaves room for rounding at the end
    // of the streams.
    EXPECT_NEAR(result->durationSeconds, original->durationSeconds, 0.1);
    // Returns before the removal below, which would delete the source clip that other tests still
    // use.
    if (row.sent == Sent::Original) {
        EXPECT_EQ(sent, source);
        return;
    }
    EXPECT_TRUE(sent.startsWith(IMUtils::createTempDir(QStringLiteral("video")) + QLatin1Char('/')));
    // Neither the group nor others may read the compressed copy in the scratch folder.
    EXPECT_EQ(QFileInfo(sent).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(result->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(result->audioCodec, row.audio ? QStringLiteral("aac") : QString());
    // The copy must be under a third of the source: 3 s at 8 Mbit/s is about 3 MB, so it has to
    // stay near 1 MB or less.
    EXPECT_LT(QFileInfo(sent).size() * 3, QFileInfo(source).size());
    // The index comes before the pictures (fast start).
    const QByteArray bytes = readFile(sent);
    // A player can start before the whole file has arrived only if the index comes first.
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
    QFile::remove(sent);
}

TEST_F(VideoTest, CompressesPhoneClipsKeepsSmallOnesAndRefusesBrokenFiles)
{
    // 1920 x 1080 shrinks by two thirds to 1280 x 720. The portrait and silent clips already have
    // that size and are still compressed, so size alone does not decide. Thumbnails have a long
    // side of 480: 640 x 360 times three quarters is 480 x 270.
    const VideoSourceRow rows[] = {
        {"landscape.mp4", Sent::Compressed, {1280, 720}, 0, true, {480, 270}},
        {"portrait.mp4", Sent::Compressed, {720, 1280}, 0, true, {270, 480}},
        {"small.mp4", Sent::Original, {640, 360}, 0, true, {480, 270}},
        {"rotated.mp4", Sent::Compressed, {1280, 720}, 270, true, {270, 480}},
        {"silent.mp4", Sent::Compressed, {1280, 720}, 0, false, {480, 270}},
        {"sound_only.mp4", Sent::Nothing, {}, 0, false, {}},
        {"truncated.mp4", Sent::Nothing, {}, 0, false, {}},
        // Its first pictures are whole, so it has a thumbnail, but it is not sent cut short.
        {"cut.mp4", Sent::Nothing, {}, 0, false, {480, 270}},
        {"text.mp4", Sent::Nothing, {}, 0, false, {}},
        // A playlist naming another file is not followed.
        {"playlist.mp4", Sent::Nothing, {}, 0, false, {}},
        {"missing.mp4", Sent::Nothing, {}, 0, false, {}},
    };
    for (const VideoSourceRow& row : rows) {
        SCOPED_TRACE(row.file);
        const QString source = clip(QString::fromLatin1(row.file));
        // Taken anew for each row, so a file left behind is blamed on the right clip.
        const QStringList scratchBefore = scratchFiles();
        const std::optional<QString> sent = await(IMUtils::compressVideoAndGetFile(source), kVideoAwaitMs);

        if (row.sent == Sent::Nothing) {
            EXPECT_EQ(sent, std::nullopt);
            // A refused clip must leave no half-written file either.
            EXPECT_EQ(scratchFiles(), scratchBefore);
        } else {
            ASSERT_TRUE(sent.has_value());
            checkSent(source, *sent, row);
        }

        // The two calls report failure differently: compression gives an empty optional, a
        // thumbnail throws.
        if (row.thumbnail.isEmpty()) {
            EXPECT_THROW(await(IMUtils::getVideoThumbnail(source), kVideoAwaitMs), std::runtime_error);
            EXPECT_EQ(scratchFiles(), scratchBefore);
            continue;
        }
        const QString thumbnail = await(IMUtils::getVideoThumbnail(source), kVideoAwaitMs);
        EXPECT_TRUE(thumbnail.endsWith(QStringLiteral(".jpg")));
        EXPECT_EQ(QFileInfo(thumbnail).path(), IMUtils::createTempDir(QStringLiteral("video")));
        const QImage picture(thumbnail);
        EXPECT_EQ(picture.size(), row.thumbnail);
        // A black picture averages about 0. The silent clip is black until 0.9 s and fully lit at
        // 0.95, so this fails if its first picture is taken.
        EXPECT_GT(averageGray(picture), 40);
        QFile::remove(thumbnail);
        // Once the returned file is gone the folder is as before, so neither call left working
        // files of its own.
        EXPECT_EQ(scratchFiles(), scratchBefore);
    }
}

TEST_F(VideoTest, CancellingStopsTheCompressionAndLeavesNoFile)
{
    // Stopped from the compressing thread at its first progress report: always in the middle.
    const QString target = clips->filePath(QStringLiteral("cancelled.mp4"));
    std::stop_source stopper;
    // Starts at -1 so that a value of 0 or more proves a report arrived before the stop.
    std::atomic<int> lastPercent = -1;
    const auto outcome = VideoCompressor::compress(
        clip("landscape.mp4"), target,
        [&](int percent) {
            lastPercent = percent;
            stopper.request_stop();
        },
        stopper.get_token());
    EXPECT_EQ(outcome, VideoCompressor::Outcome::Cancelled);
    EXPECT_GE(lastPercent, 0);
    EXPECT_LT(lastPercent, 100);
    // The target was given by the caller, yet a cancelled run must remove what it had written
    // there.
    EXPECT_FALSE(QFileInfo::exists(target));

    // Through IMUtils, stopped by the sender on the UI thread: the sender gets nothing.
    const QStringList scratchBefore = scratchFiles();
    std::stop_source sender;
    QList<int> shown;
    const auto sent = await(IMUtils::compressVideoAndGetFile(
                                clip("landscape.mp4"),
                                [&](int percent) {
                                    shown.append(percent);
                                    sender.request_stop();
                                },
                                sender.get_token()),
        kVideoAwaitMs);
    EXPECT_EQ(sent, std::nullopt);
    // More than one report may still arrive after the stop was asked for, so the list only has to
    // be non-empty and must never reach 100.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(100));
    EXPECT_EQ(scratchFiles(), scratchBefore);
}

TEST_F(VideoTest, ProgressRisesToAHundredOnTheUiThread)
{
    QList<int> shown;
    const auto sent = await(IMUtils::compressVideoAndGetFile(clip("portrait.mp4"),
                                [&](int percent) {
                                    // Reports arrive on the application's thread, which is why the
                                    // callback may fill a plain list without a lock, and why a
                                    // caller may touch widgets in it.
                                    EXPECT_EQ(QThread::currentThread(), qApp->thread());
                                    shown.append(percent);
                                }),
        kVideoAwaitMs);
    ASSERT_TRUE(sent.has_value());
    // Removed before the remaining checks, so a failure there leaves no file behind.
    QFile::remove(*sent);
    ASSERT_FALSE(shown.isEmpty());
    // Repeated values pass; only a step back fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.last(), 100);
}

TEST(VideoSizeTest, FittedSizesAreEvenAndNeverEnlarged)
{
    // 3840 x 2160 is divided by 3. Odd sides are rounded down to even ones, as H.264 with yuv420p
    // stores colour for blocks of 2 x 2: 641 x 361 becomes 640 x 360. For 1281 x 3 the height
    // scales to just under 3 and becomes 2. Two is also the least a side can be, so 1 x 1 gives 2
    // x 2.
    const std::pair<QSize, QSize> cases[] = {
        {{1920, 1080}, {1280, 720}},
        {{1080, 1920}, {720, 1280}},
        {{3840, 2160}, {1280, 720}},
        {{1280, 720}, {1280, 720}},
        {{641, 361}, {640, 360}},
        {{1281, 3}, {1280, 2}},
        {{1, 1}, {2, 2}},
    };
    for (const auto& [source, fitted] : cases)
        EXPECT_EQ(VideoCompressor::fittedSize(source, VideoCompressor::kMaxLongSide), fitted)
            << source.width() << "x" << source.height();
}

} // namespace
