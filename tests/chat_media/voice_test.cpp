// The hold-to-talk bar's gestures and the voice bubbles: one voice at a time through the voice
// stream, replay from the start, margins, labels and icon sets.
#include "utils/media/media_library.h"
#include "widgets/chat/voice/animated_icon.h"
#include "widgets/chat/voice/audio_player.h"
#include "widgets/chat/voice/chat_voice_record_bar.h"
#include "widgets/chat/voice/chat_voice_view.h"
#include "widgets/chat/voice/voice_stream.h"
#include "widgets/video_player/video_controller_service.h"

#include "await.h"
#include "devserver/dev_server.h"
#include "devserver/reply.h"
#include "framework/overlay.h"
#include "manual_timers.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::AnimatedIcon;
using velmora_common::CachedVideoControllerService;
using velmora_common::ChatVoiceRecordBar;
using velmora_common::ChatVoiceView;
using velmora_common::IAudioPlayer;

namespace {

// Records what a bubble asks of its player.
class FakeAudioPlayer : public IAudioPlayer {
public:
    // Keeps a reference to a list owned by the fixture, so the log can still be read after the
    // bubble has destroyed its player.
    explicit FakeAudioPlayer(QStringList& log)
        : m_log(log)
    {
    }
    // The word and its space are seven characters, which the test of local recordings cuts off
    // with mid(7). Changing this text means changing that too.
    void setSource(const QUrl& source) override { m_log << QStringLiteral("source ") + source.toString(); }
    void setVolume(qreal volume) override { m_log << QStringLiteral("volume %1").arg(volume); }
    void play() override { m_log << QStringLiteral("play"); }
    void stop() override { m_log << QStringLiteral("stop"); }
    void seekToStart() override { m_log << QStringLiteral("seek 0"); }

private:
    QStringList& m_log;
};

class VoiceViewTest : public ::testing::Test {
protected:
    // Installs a factory that gives each player its own log. Bubbles are then addressed by
    // creation order: players[0] and created[0] belong to the first one built in the test.
    void SetUp() override
    {
        IAudioPlayer::setFactory([this]() -> std::unique_ptr<IAudioPlayer> {
            players.emplace_back();
            auto player = std::make_unique<FakeAudioPlayer>(players.back());
            // A plain pointer without ownership, kept so that a test can emit the player's signals
            // itself. It is valid only while the bubble lives.
            created.append(player.get());
            return player;
        });
    }
    // The factory refers to this fixture and must not outlive it.
    void TearDown() override { IAudioPlayer::setFactory({}); }

    static Message voice(const QString& id)
    {
        Message message;
        message.clientMsgID = id;
        message.contentType = 103;
        return message;
    }

    // A deque, because the fakes hold references to its elements: appending to a deque leaves
    // those valid, whereas a vector could move them.
    std::deque<QStringList> players;
    QList<IAudioPlayer*> created;
};

TEST_F(VoiceViewTest, OneVoiceAtATimeAndReplayFromTheStart)
{
    const QString url = QStringLiteral("http://127.0.0.1:1/a.m4a");
    ChatVoiceView a(voice(QStringLiteral("A")), false, true, {}, url, 5);
    ChatVoiceView b(voice(QStringLiteral("B")), false, true, {}, url, 5);
    // Has neither path nor address, so it can take part in the voice stream but has nothing to
    // play.
    ChatVoiceView silent(voice(QStringLiteral("S")), false, true, {}, {}, 5);
    EXPECT_TRUE(a.hasSource());
    EXPECT_FALSE(silent.hasSource());
    // The player starts muted, and its source is set at construction, before any tap.
    EXPECT_EQ(players[0], QStringList({QStringLiteral("volume 0"), QStringLiteral("source ") + url}));

    a.playOrPause();
    // A tap travels through the voice stream before the bubbles react, so each state after a tap
    // is waited for.
    ASSERT_TRUE(waitUntil([&] { return a.isPlaying(); }));
    EXPECT_FALSE(b.isPlaying());
    b.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return b.isPlaying(); }));
    EXPECT_FALSE(a.isPlaying());
    b.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return !b.isPlaying(); }));
    // B hears A's id too (volume up, nothing else), then its own twice.
    EXPECT_EQ(players[1].mid(2),
        QStringList({QStringLiteral("volume 1"), QStringLiteral("volume 1"), QStringLiteral("seek 0"),
            QStringLiteral("play"), QStringLiteral("volume 1"), QStringLiteral("stop")}));

    // A voice without source stops the others but does not play.
    a.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return a.isPlaying(); }));
    silent.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return !a.isPlaying(); }));
    EXPECT_FALSE(silent.isPlaying());
    EXPECT_EQ(players[2].size(), 1); // only the volume 0 of the start

    // Completing playback returns to the still icon.
    a.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return a.isPlaying(); }));
    EXPECT_TRUE(a.stillIcon()->isHidden());
    // Emitted directly by the test, so the bubble has handled it on return and no wait is needed.
    emit created[0]->completed();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(a.stillIcon()->isHidden());
}

TEST_F(VoiceViewTest, LocalRecordingOnlyForOwnVoicesBeingSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.m4a"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Closed so that the byte is written out and the file is complete before any bubble looks for
    // it.
    file.close();
    const QString url = QStringLiteral("https://cdn.example.cn/v.m4a");
    const QString local = QUrl::fromLocalFile(path).toString();
    // The path is the same in all rows, and the file exists. Only the first row, own and not yet
    // sent, uses it. Once sent or when received, the address is taken; a missing address or one
    // with the file scheme leaves the bubble without a source.
    const struct {
        bool isISend, isSent;
        std::optional<QString> url;
        QString source;
    } cases[] = {
        {true, false, url, local},
        {true, true, url, url},
        {false, false, url, url},
        {false, false, std::nullopt, QString()},
        {true, true, QStringLiteral("file:///etc/passwd"), QString()},
    };
    for (const auto& item : cases) {
        // The bubble of the previous row is gone by now, so no fake still refers to the lists
        // being cleared. From here on front() is the log of this row's bubble.
        players.clear();
        created.clear();
        ChatVoiceView view(voice(QStringLiteral("L")), item.isISend, item.isSent, path, item.url, 3);
        const QStringList sources = players.front().filter(QStringLiteral("source "));
        // No source entry at all is compared as an empty string, which is how the table writes a
        // bubble without a source.
        EXPECT_EQ(sources.isEmpty() ? QString() : sources.first().mid(7), item.source)
            << item.isISend << item.isSent << item.url.value_or(QString()).toStdString();
    }
}

// The application's own player: an address is fetched into the cache and played from there, never
// opened by the media backend on the UI thread (against this in-process server that would hang).
TEST(AudioPlayerTest, AnAddressPlaysFromItsCachedCopy)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray clip(2048, '\0');
    server.answer("GET", QStringLiteral("/files/voice.wav"), devserver::Reply::raw(clip, "audio/wav"));
    const QUrl url(server.baseUrl().toString() + QStringLiteral("/files/voice.wav"));
    // An older copy would satisfy the wait at once and leave the server without a request, so the
    // cache starts empty.
    QDir(CachedVideoControllerService::cacheDir()).removeRecursively();

    // No fake factory is installed in this test, so this creates the application's own player.
    auto player = IAudioPlayer::create();
    player->setSource(url);
    player->play(); // asked before the copy is there: waits for it
    ASSERT_TRUE(waitUntil([&] { return CachedVideoControllerService::getCacheFile(url).has_value(); }, 10000));
    QFile copy(*CachedVideoControllerService::getCacheFile(url));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The clip is just 2048 zero bytes: the test compares the copy with what was served and says
    // nothing about sound.
    EXPECT_EQ(copy.readAll(), clip);
    player->stop();
    player.reset();
    // Setting the source and playing together cause a single request; play() joins the fetch
    // already begun.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/files/voice.wav")).size(), 1);
}

TEST_F(VoiceViewTest, APlayerFailureStopsTheRunningIconWithANotice)
{
    ChatVoiceView view(voice(QStringLiteral("F")), false, true, {}, QStringLiteral("http://127.0.0.1:1/f.m4a"), 4);
    view.playOrPause();
    ASSERT_TRUE(waitUntil([&] { return view.isPlaying(); }));
    // Sent from the player's side, as a failure during playback would be. The bubble stops the
    // player, goes back to the still icon and passes the text on to the overlay.
    emit created[0]->failed(QStringLiteral("没有可用的声音设备，语音无法播放"));
    EXPECT_FALSE(view.isPlaying());
    EXPECT_FALSE(view.stillIcon()->isHidden());
    EXPECT_EQ(players[0].last(), QStringLiteral("stop"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("没有可用的声音设备，语音无法播放"));
    // A late report of a voice that no longer plays changes nothing.
    const qsizetype asked = players[0].size();
    emit created[0]->failed(QStringLiteral("语音无法播放"));
    EXPECT_EQ(players[0].size(), asked);
}

// Without a sound device the application's player refuses to play at once.
TEST(AudioPlayerTest, WithoutASoundDevicePlayingFails)
{
    // The refusal can be seen only on a machine without sound output, so elsewhere the test is
    // skipped, not failed.
    if (velmora_common::hasAudioOutput())
        GTEST_SKIP() << "this machine has a sound device";
    auto player = IAudioPlayer::create();
    // Connected before play(), because the failure is emitted during that call; a spy made
    // afterwards would miss it. For the same reason the count is read without waiting.
    QSignalSpy failed(player.get(), &IAudioPlayer::failed);
    player->play();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("没有可用的声音设备，语音无法播放"));
}

TEST_F(VoiceViewTest, MarginsLabelsAndIconSets)
{
    // The margins fit 100 * duration / 60 with a limit of 100: 12 gives 20, 30 gives 50, and 90
    // stays at 100 instead of 150. A missing duration counts as 0 for both margin and label.
    // Unsent voices use the grave label in place of the apostrophe one.
    const struct {
        bool isISend, isSent;
        std::optional<qint64> duration;
        qreal margin;
        bool graveShown;
        QString text;
        // QColor ignores the alpha of a plain number and makes it opaque, so these six-digit
        // values can be compared with the icon's colour.
        QColor iconColor;
        bool runningTurned;
    } cases[] = {
        {true, true, 30, 50, false, QStringLiteral("30''"), Qt::white, true},
        {false, true, 90, 100, false, QStringLiteral("90''"), QColor(0x0C1C33), false},
        {false, true, std::nullopt, 0, false, QStringLiteral("0''"), QColor(0x0C1C33), false},
        {false, false, 12, 20, true, QStringLiteral("12``"), QColor(0x0089FF), true},
    };
    for (const auto& item : cases) {
        ChatVoiceView view(voice(QStringLiteral("M")), item.isISend, item.isSent, {}, {}, item.duration);
        EXPECT_DOUBLE_EQ(view.margin(), item.margin);
        // The view is never shown, so isHidden() is asked; isVisible() would be false for both
        // labels.
        EXPECT_EQ(!view.graveLabel()->isHidden(), item.graveShown);
        EXPECT_EQ(!view.apostropheLabel()->isHidden(), !item.graveShown);
        EXPECT_EQ((item.graveShown ? view.graveLabel() : view.apostropheLabel())->text(), item.text);
        EXPECT_EQ(view.runningIcon()->color(), item.iconColor);
        EXPECT_EQ(view.runningIcon()->isTurned(), item.runningTurned);
        const QMargins margins = view.layout()->contentsMargins();
        // The margin goes to the right of a sent voice and to the left of an unsent one, and the
        // other side stays 0. The layout takes whole pixels, hence the cast.
        EXPECT_EQ(item.isSent ? margins.right() : margins.left(), int(item.margin));
        EXPECT_EQ(item.isSent ? margins.left() : margins.right(), 0);
    }
}

class RecordBarTest : public ::testing::Test {
protected:
    // The start entry records the bar's label at the moment of the callback, so the log also shows
    // that the label had already changed by then. The callbacks reach the bar through the fixture
    // and run only after it is complete.
    RecordBarTest()
        : bar({[this](const auto&) { log << QStringLiteral("start ") + bar.label(); },
                  [this](const auto&) { log << QStringLiteral("end"); },
                  [this](const auto& details) { log << QStringLiteral("move %1").arg(details.offsetFromOrigin.x()); }},
            Qt::white, velmora_common::Styles::ts_0C1C33_17sp())
    {
        bar.resize(300, 60);
        bar.show();
    }

    ManualTimers time; // made before the bar, so its long press is a manual one
    // Declared before the bar, whose callbacks write to it: it exists before they can run and goes
    // after them.
    QStringList log;
    ChatVoiceRecordBar bar;
};

TEST_F(RecordBarTest, ShortPressReportsNothing)
{
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(bar.pressed());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_FALSE(bar.pressed());
    EXPECT_EQ(bar.label(), QStringLiteral("按住说话"));
    // Time is moved past the long-press delay after the release. A timer left running would fire
    // here and put a start into the log.
    time.advance(std::chrono::milliseconds(ChatVoiceRecordBar::kLongPressMs + 100));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(RecordBarTest, LongPressStartsOnceMovesAndEndsOnce)
{
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 30));
    // One millisecond short of the delay must still report nothing; the next step completes it
    // exactly, which pins the boundary.
    time.advance(std::chrono::milliseconds(ChatVoiceRecordBar::kLongPressMs - 1));
    EXPECT_TRUE(log.isEmpty());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(log, QStringList({QStringLiteral("start 松手发送")}));
    QTest::mouseMove(&bar, QPoint(80, 30));
    QTest::mouseMove(&bar, QPoint(90, 30));
    EXPECT_EQ(bar.label(), QStringLiteral("松手发送"));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(90, 30));
    EXPECT_EQ(log.first(), QStringLiteral("start 松手发送"));
    EXPECT_EQ(log.last(), QStringLiteral("end"));
    // The moves and the release after the start must not report another one.
    EXPECT_EQ(log.filter(QStringLiteral("start")).size(), 1);
    // The release puts the first label back, ready for the next press.
    EXPECT_EQ(bar.label(), QStringLiteral("按住说话"));
}

TEST_F(RecordBarTest, DraggedOffBeforeTheDelayCancels)
{
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 30));
    // A move of 70 pixels before the delay has passed drops the press at once, without waiting for
    // the release.
    QTest::mouseMove(&bar, QPoint(120, 30));
    EXPECT_FALSE(bar.pressed());
    // Neither the elapsed delay nor the release may report anything for a press that was already
    // dropped.
    time.advance(std::chrono::milliseconds(ChatVoiceRecordBar::kLongPressMs + 100));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(120, 30));
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
