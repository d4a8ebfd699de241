// The video player page: where it plays from (local file, cache, address) with its log lines
// against the devserver, the controls' timers and faces, time formats and bar heights.
#include "devserver/dev_server.h"
#include "widgets/chat_video_player_view.h"
#include "widgets/progress_ring.h"
#include "widgets/video_player/custom_player_controls.h"
#include "widgets/video_player/video_controller_service.h"
#include "widgets/video_player/video_player.h"

#include "await.h"

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::CachedVideoControllerService;
using velmora_common::ChatVideoPlayerView;
using velmora_common::CustomPlayerControls;
using velmora_common::IVideoPlayer;

namespace {

// A player whose state the test sets.
class FakeVideoPlayer : public IVideoPlayer {
public:
    explicit FakeVideoPlayer(const QUrl& source)
        : IVideoPlayer(source)
    {
    }
    // Play and pause go through setPlaying(), which emits changed() directly. Connected controls
    // have therefore reacted by the time the call returns, and the tests can check them without
    // waiting.
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    void seek(qint64 ms) override
    {
        positionMs = ms;
        emit changed();
    }
    // Only stores the value and emits nothing; the page test reads it back to see what the page
    // asked for.
    void setLooping(bool value) override { looping = value; }
    bool isPrepared() const override { return preparedFlag; }
    bool isPlaying() const override { return playing; }
    bool isBuffering() const override { return buffering; }
    bool hasError() const override { return error; }
    qint64 position() const override { return positionMs; }
    qint64 duration() const override { return durationMs; }
    qreal buffered() const override { return 0; }
    QImage frame() const override { return image; }

    // Stands in for the moment when a real player has opened its source. Frame and flag are set
    // before the signals, so a slot that asks isPrepared() or frame() already sees the final
    // state.
    void prepare(QSize size = {160, 90})
    {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        preparedFlag = true;
        emit prepared();
        emit frameChanged();
    }
    // Also the way to announce other changes: a test writes a field and then calls this, because
    // writing a field alone emits nothing.
    void setPlaying(bool value)
    {
        playing = value;
        emit changed();
    }

    bool preparedFlag = false, playing = false, buffering = false, error = false, looping = false;
    qint64 positionMs = 0, durationMs = 90000;
    QImage image;
};

// The IM side's developer log while it exists.
class VideoLog {
public:
    // Turns on the debug output of the category, empties the shared list and takes over Qt's
    // message handler. While the object lives, lines with the service's tag are collected and
    // other messages are dropped.
    VideoLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("Velmora-App.debug=true"));
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture the object. That is
        // why the lines live in a static list.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains(QLatin1String("[VideoControllerService]")))
                lines().append(text);
        });
    }
    // Puts the earlier handler back, so that later tests print their messages as before.
    ~VideoLog() { qInstallMessageHandler(m_previous); }
    // One list for all instances, emptied by each new one; two logs alive at once would share it.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    // Starts the server, replaces the player factory and removes the cache directory. Without the
    // last step a copy from an earlier run would hide the download that the tests look for.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        IVideoPlayer::setFactory([this](const QUrl& source) -> std::unique_ptr<IVideoPlayer> {
            auto player = std::make_unique<FakeVideoPlayer>(source);
            // The page owns the player; this is only a way for the test to reach it and is valid
            // only as long as that player lives. It points to the latest one made.
            last = player.get();
            return player;
        });
        QDir(CachedVideoControllerService::cacheDir()).removeRecursively();
    }
    // The factory captures this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override { IVideoPlayer::setFactory({}); }

    devserver::DevServer server;
    FakeVideoPlayer* last = nullptr;
};

TEST_F(VideoPlayerTest, PlaysLocalFileElseTheCachedCopyDownloadedOnce)
{
    const QByteArray bytes(4096, 'v');
    server.answer("GET", QStringLiteral("/files/clip.mp4"), devserver::Reply::raw(bytes, "video/mp4"));
    const QString url = server.baseUrl().toString() + QStringLiteral("/files/clip.mp4");
    VideoLog log;

    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("own.mp4"));
    // An empty file is enough: its existence decides the source, and the fake player never reads
    // it.
    QFile(local).open(QIODevice::WriteOnly);
    {
        // Both a local path and an address are given, and the existing file wins.
        ChatVideoPlayerView own(local, url, true, false, {});
        EXPECT_EQ(own.source(), QUrl::fromLocalFile(local));
        EXPECT_TRUE(log.lines().isEmpty()); // the cache is never asked
    }
    const QString cached = CachedVideoControllerService::cachePath(QUrl(url));
    {
        // The first opening downloads the copy (the spinner shows meanwhile), then plays it.
        ChatVideoPlayerView first(dir.filePath(QStringLiteral("gone.mp4")), url, true, false, {});
        // Opened while the first page's download is still running, to show that a second page
        // waits for the same copy instead of starting another transfer.
        ChatVideoPlayerView joined(QString(), url, true, false, {});
        EXPECT_TRUE(first.source().isEmpty());
        EXPECT_FALSE(first.cover()->isHidden());
        // Two openings without a copy leave four lines, although the server sees a single request
        // in the end.
        EXPECT_EQ(log.lines().size(), 4);
        EXPECT_TRUE(log.lines().value(0).contains(QLatin1String("[VideoControllerService]: No video in cache")));
        EXPECT_TRUE(log.lines().value(1).contains(QLatin1String("[VideoControllerService]: Saving video to cache")));
        // This is a real transfer over the local server, so it gets up to ten seconds. Both pages
        // must have switched to the copy before the requests are counted.
        ASSERT_TRUE(waitUntil([&] { return !first.source().isEmpty() && !joined.source().isEmpty(); }, 10000));
        EXPECT_EQ(first.source(), QUrl::fromLocalFile(cached));
        EXPECT_EQ(joined.source(), QUrl::fromLocalFile(cached));
        int downloads = 0;
        // Each comparison adds 0 or 1, so the sum is the number of requests for this clip.
        for (const auto& request : server.requests())
            downloads += request.path == QLatin1String("/files/clip.mp4");
        EXPECT_EQ(downloads, 1);
    }
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // Masks out the rights of others and the group's read right; the result must be empty, so the
    // copy is not readable beyond its owner.
    EXPECT_EQ(file.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), QFile::Permissions());

    // Emptied so that the single line expected next belongs to the second opening alone.
    log.lines().clear();
    ChatVideoPlayerView second(QString(), url, true, false, {});
    // With a copy in the cache the source is known as soon as the page is constructed, so nothing
    // is waited for.
    EXPECT_EQ(second.source(), QUrl::fromLocalFile(cached));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().value(0).contains(QLatin1String("[VideoControllerService]: Loading video from cache")));

    // An address with the file scheme is not played as a remote video: there is no source and no
    // player, and the cover stays up.
    ChatVideoPlayerView refused(QString(), QStringLiteral("file:///etc/passwd"), true, false, {});
    EXPECT_TRUE(refused.source().isEmpty());
    EXPECT_EQ(refused.player(), nullptr);
    EXPECT_FALSE(refused.cover()->isHidden());
}

TEST_F(VideoPlayerTest, FailedDownloadLeavesNoCachedFile)
{
    server.answer("GET", QStringLiteral("/files/broken.mp4"), devserver::Reply::status(500));
    const QString url = server.baseUrl().toString() + QStringLiteral("/files/broken.mp4");
    ChatVideoPlayerView page(QString(), url, true, false, {});
    // The download starts within the constructor, so the saving state must be visible at once.
    // Without this check the wait below could pass before anything had happened.
    ASSERT_TRUE(CachedVideoControllerService::isSaving(QUrl(url)));
    ASSERT_TRUE(waitUntil([&] { return !CachedVideoControllerService::isSaving(QUrl(url)); }, 10000));
    // After the 500 answer no copy may remain, or the next opening would play it as if it were the
    // video.
    EXPECT_FALSE(CachedVideoControllerService::getCacheFile(QUrl(url)).has_value());
    EXPECT_EQ(page.player(), nullptr);
    EXPECT_FALSE(page.cover()->isHidden());
}

TEST_F(VideoPlayerTest, PreparedVideoShowsAtItsAspectRatioWithControlsOver)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("own.mp4"));
    QFile(local).open(QIODevice::WriteOnly);
    ChatVideoPlayerView page(local, QString(), true, false, {});
    page.resize(1200, 800);
    page.show();
    // Controls are made only once the player is prepared, so the accessor is null until then and
    // the cover fills the page.
    EXPECT_EQ(page.controls(), nullptr);
    EXPECT_FALSE(page.cover()->isHidden());
    ASSERT_NE(last, nullptr);
    // The signals run directly, so the page has rebuilt itself when this call returns.
    last->prepare({1280, 720});
    ASSERT_NE(page.controls(), nullptr);
    EXPECT_TRUE(page.cover()->isHidden());
    EXPECT_TRUE(last->isPlaying()); // autoPlay
    EXPECT_FALSE(last->looping);
    // The full width of 1200 gives a height of 1200 * 720 / 1280 = 675. The remaining 125 pixels
    // are split above and below, 62.5 each, which ends as 62 at the top.
    EXPECT_EQ(page.videoRect(), QRect(0, 62, 1200, 675));
    EXPECT_EQ(page.controls()->geometry(), page.videoRect());
}

TEST_F(VideoPlayerTest, ControlsHideAfterTheLastMoveAndStayWhilePaused)
{
    // The braces matter: with round brackets C++ would read this line as a function declaration.
    FakeVideoPlayer player{QUrl()};
    player.prepare();
    player.play();
    // Declared before the controls, which are its child but live on the stack. They are destroyed
    // first and leave the parent; in the other order the window would delete them itself.
    QWidget window;
    window.resize(800, 600);
    CustomPlayerControls controls(&player, QColor(0, 0, 0, 178), Qt::white, true, {{QStringLiteral("下载"), [] {}}},
        QStringLiteral("取消"), &window);
    controls.setGeometry(window.rect());
    window.show();

    EXPECT_TRUE(controls.controlsHidden());
    ASSERT_TRUE(waitUntil([&] { return !controls.controlsHidden(); })); // the start timer
    EXPECT_TRUE(controls.hideTimerRunning());
    // The limit is the hide delay plus two seconds, to leave room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return controls.controlsHidden(); }, CustomPlayerControls::kHideMs + 2000));
    // The bar fades out, then goes.
    const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(controls.bottomBar()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    // The hidden state flips at once, while the bar stays a visible widget until its fade has
    // ended. Code that needs the bar really gone must ask the bar.
    EXPECT_FALSE(controls.bottomBar()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return fade->opacity() < 1; }));
    ASSERT_TRUE(waitUntil([&] { return controls.bottomBar()->isHidden(); }));
    EXPECT_EQ(fade->opacity(), 0);

    // Hidden: the first tap only brings them back, the bar fading in.
    QTest::mouseClick(&controls, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_FALSE(controls.controlsHidden());
    EXPECT_FALSE(controls.bottomBar()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return fade->opacity() == 1.0; }));
    // Still playing, so the tap that brought the controls back was not also taken as a pause.
    EXPECT_TRUE(player.isPlaying());
    QTest::mouseMove(&controls, QPoint(410, 300));
    EXPECT_TRUE(controls.hideTimerRunning());

    // Paused: shown, the centre button up, no hide timer.
    controls.playPauseButton()->click();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(controls.hideTimerRunning());
    EXPECT_FALSE(controls.controlsHidden());
    EXPECT_FALSE(controls.centreButton()->isHidden());
    QTest::mouseMove(&controls, QPoint(420, 300));
    EXPECT_TRUE(controls.hideTimerRunning());

    // Resuming from the centre button hides that button and starts the hide timer again.
    controls.centreButton()->click();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(controls.centreButton()->isHidden());
    EXPECT_TRUE(controls.hideTimerRunning());

    player.positionMs = 30000;
    // Repeats the playing state just to emit changed(), which makes the labels read the new
    // position. 30 of 90 seconds leave 60, shown as -01:00.
    player.setPlaying(true);
    EXPECT_EQ(controls.positionLabel()->text(), QStringLiteral("00:30"));
    EXPECT_EQ(controls.remainingLabel()->text(), QStringLiteral("-01:00"));
    EXPECT_FALSE(controls.optionsButton()->isHidden());
    // The 800 x 600 area is wider than high, so it gets the taller of the two bar heights.
    EXPECT_EQ(controls.bottomBar()->height(), 47);

    player.buffering = true;
    player.setPlaying(true);
    EXPECT_FALSE(controls.bufferingSpinner()->isHidden());
    // An error takes precedence: buffering is still set and the player is paused, which would
    // otherwise bring up the centre button, but only the error mark remains.
    player.error = true;
    player.setPlaying(false);
    EXPECT_FALSE(controls.errorMark()->isHidden());
    EXPECT_TRUE(controls.bottomBar()->isHidden());
    EXPECT_TRUE(controls.centreButton()->isHidden());
}

TEST(PlayerBarTest, TheBottomBarShowsThePictureBehindItBlurred)
{
    FakeVideoPlayer player(QUrl(QStringLiteral("file:///clip.mp4")));
    // White on the left half, black on the right: a sharp edge down the middle.
    player.image = QImage(400, 300, QImage::Format_RGB32);
    player.image.fill(Qt::black);
    QPainter(&player.image).fillRect(0, 0, 200, 300, Qt::white);
    // The controls have no parent and are never shown. isHidden() reports only whether a widget
    // was hidden explicitly, so it still works for the bar where isVisible() would be false.
    CustomPlayerControls controls(&player, QColor(0, 0, 0, 178), Qt::white, true, {}, QStringLiteral("取消"));
    controls.resize(400, 300);
    QWidget* bar = controls.bottomBar();
    ASSERT_TRUE(waitUntil([&] { return !bar->isHidden(); })); // shown and faded in
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<QGraphicsOpacityEffect*>(bar->graphicsEffect())->opacity() == 1.0; }));
    QImage painted(bar->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // Only the background is drawn. Leaving out the flag for children keeps buttons and labels
    // from covering the pixels measured below.
    bar->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The picture is as wide as the controls, so its edge lies at x = 200 there; subtracting the
    // bar's own offset turns that into a bar coordinate.
    const int edge = 200 - bar->x();
    // Sampled 60 pixels to either side of the edge, away from the blur. The fill has alpha 178 of
    // 255, so white comes out near 255 - 178 = 77 and black stays near 0. That satisfies both the
    // difference of 40 and the limit of 120.
    const int left = qGray(painted.pixel(edge - 60, 2));
    const int right = qGray(painted.pixel(edge + 60, 2));
    EXPECT_GT(left, right + 40);
    EXPECT_LT(left, 120); // under the 70 % black fill
    // Blurred, the edge turns into a ramp of several pixels between the two sides.
    int ramp = 0;
    // Counts the pixels clearly between the two sides, with a margin of 5 against rounding. An
    // unblurred edge would jump from one side to the other and count none.
    for (int x = edge - 30; x < edge + 30; ++x) {
        const int grey = qGray(painted.pixel(x, 2));
        if (grey > right + 5 && grey < left - 5)
            ++ramp;
    }
    EXPECT_GE(ramp, 4);
}

TEST(PlayerFormatTest, TimesAndBarHeights)
{
    // Hours appear only when there are some: 3725 seconds become 01:02:05, while 75 seconds stay
    // 01:15. A negative time is shown as zero.
    const struct {
        qint64 ms;
        const char* text;
    } times[] = {{0, "00:00"}, {60000, "01:00"}, {75000, "01:15"}, {(3600 + 125) * 1000, "01:02:05"},
        {36000 * 1000 + 1000, "10:00:01"}, {-5000, "00:00"}};
    for (const auto& item : times)
        EXPECT_EQ(CustomPlayerControls::formatDuration(item.ms), QString::fromLatin1(item.text)) << item.ms;
    // The height depends on the orientation, and a square area counts as upright: 800 x 800 gets
    // 30, not 47.
    EXPECT_EQ(CustomPlayerControls::barHeight({1200, 800}), 47);
    EXPECT_EQ(CustomPlayerControls::barHeight({800, 1200}), 30);
    EXPECT_EQ(CustomPlayerControls::barHeight({800, 800}), 30);
}

} // namespace
