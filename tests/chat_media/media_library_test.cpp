// The media library, loaded by name from beside the program on first use, makes players that work.
#include "utils/media/media_library.h"
#include "widgets/video_player/video_player.h"

#include "await.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velmora_common::IVideoPlayer;
using velmora_common::MediaPlayer;

// The demo's video, a resource of the devserver library.
static void registerDemoMedia()
{
    Q_INIT_RESOURCE(demo_media);
}

namespace {

// Half a second of 16-bit mono silence at 8 kHz as a WAV file.
void writeSilence(const QString& path)
{
    constexpr quint32 kRate = 8000;
    constexpr quint32 kDataBytes = kRate; // 4000 samples of 2 bytes
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + kDataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << kDataBytes;
    out.writeRawData(QByteArray(kDataBytes, '\0').constData(), kDataBytes);
}

} // namespace

TEST(MediaLibraryTest, ItsPlayerReportsTheLengthOfAFile)
{
    ASSERT_NE(velmora_common::mediaLibrary(), nullptr);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/libtavrix_media.so"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("silence.wav"));
    writeSilence(path);
    const auto player = velmora_common::createMediaPlayer(false);
    player->setSource(QUrl::fromLocalFile(path));
    ASSERT_TRUE(testing_support::waitUntil([&] { return player->status() == MediaPlayer::Status::Loaded; }));
    EXPECT_FALSE(player->hasError());
    EXPECT_NEAR(player->duration(), 500, 20);
}

// A video player closed while it plays: the stop and the player's teardown reach nothing of it.
TEST(MediaLibraryTest, AVideoPlayerClosedWhilePlayingReportsNothingMore)
{
    registerDemoMedia();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site_visit.mp4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo_media/site_visit.mp4"), path));
    auto player = IVideoPlayer::create(QUrl::fromLocalFile(path));
    int frames = 0;
    QObject::connect(player.get(), &IVideoPlayer::frameChanged, [&] { ++frames; });
    player->play();
    ASSERT_TRUE(testing_support::waitUntil([&] { return frames >= 3 && !player->frame().isNull(); }));
    EXPECT_FALSE(player->hasError());
    const int seen = frames;
    player.reset();
    EXPECT_EQ(frames, seen);
}
