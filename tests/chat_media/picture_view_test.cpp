// Picture and video thumbnails: sizes, the local-file check asked once, own local file against
// received address, and the upload overlay fed by a replaying stream.
#include "widgets/chat/chat_picture_view.h"
#include "widgets/chat/chat_video_view.h"
#include "widgets/chat/media_thumbnail.h"
#include "widgets/image_util.h"

#include "await.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::ChatPictureView;
using velmora_common::ChatProgressView;
using velmora_common::ChatVideoView;
using velmora_common::MediaThumbnail;
using velmora_common::MsgStreamEv;
using velmora_common::ProgressStream;

namespace {

// Builds the message for the tests below. Width and height go to the source picture only and may
// be absent, while the snapshot carries nothing but its address. Both addresses point to port 1 of
// this machine, where normally nothing answers, so what a view shows never depends on a real
// download.
Message pictureMessage(const QString& id, std::optional<qint64> w, std::optional<qint64> h, QString path = {})
{
    Message message;
    message.clientMsgID = id;
    message.contentType = 102;
    message.pictureElem = PictureElem{};
    message.pictureElem->sourcePath = path;
    message.pictureElem->sourcePicture = PictureInfo{};
    message.pictureElem->sourcePicture->width = w;
    message.pictureElem->sourcePicture->height = h;
    message.pictureElem->sourcePicture->url = QStringLiteral("http://127.0.0.1:1/big.png");
    message.pictureElem->snapshotPicture = PictureInfo{};
    message.pictureElem->snapshotPicture->url = QStringLiteral("http://127.0.0.1:1/small.png");
    return message;
}

TEST(ThumbnailSizeTest, PicturesAreNaturalScaledOrCappedAndVideosNeverCapped)
{
    const QSizeF window(1200, 800); // cap 2 x 120 x 800 / 1200 = 160
    // The box is 120 wide here. 400 x 300 scales to 120 x 90. 400 x 800 would scale to a height of
    // 240, over the cap of 160, and becomes a square of the width, not a box 160 high. 100 x 300
    // is narrow enough to keep its width, but its height is over the cap too, so it ends at 100 x
    // 100. A missing size gives 1 x 1.
    const struct {
        std::optional<qint64> w, h;
        QSizeF expected;
    } pictures[] = {
        {100, 150, {100, 150}},
        {400, 300, {120, 90}},
        {400, 800, {120, 120}},
        {100, 300, {100, 100}},
        {120, 60, {120, 60}},
        {std::nullopt, std::nullopt, {1, 1}},
    };
    for (const auto& item : pictures)
        EXPECT_EQ(MediaThumbnail::pictureSize(item.w, item.h, 120, window), item.expected)
            << item.w.value_or(-1) << "x" << item.h.value_or(-1);

    // Width is fixed at 120 and the height follows: 720 * 120 / 1280 = 67.5. The upright video
    // gets about 213, well over the 160 at which a picture would turn square. A zero, negative or
    // missing side leaves no usable ratio, so the result is a 120 square.
    const struct {
        std::optional<qint64> w, h;
        QSizeF expected;
    } videos[] = {
        {1280, 720, {120, 67.5}},
        {720, 1280, {120, 120.0 * 1280 / 720}},
        {0, 720, {120, 120}},
        {1280, 0, {120, 120}},
        {-5, 10, {120, 120}},
        {std::nullopt, std::nullopt, {120, 120}},
    };
    for (const auto& item : videos)
        EXPECT_EQ(MediaThumbnail::videoSize(item.w, item.h, 120), item.expected)
            << item.w.value_or(-1) << "x" << item.h.value_or(-1);
}

class PictureViewTest : public ::testing::Test {
protected:
    // Writes a real 40 x 30 image and returns its path. Calling it again with the same name puts a
    // deleted file back, which the test of the kept answer relies on.
    QString writePicture(const QString& name)
    {
        const QString path = dir.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        return path;
    }

    QTemporaryDir dir;
    // Shared by the views of one test. The views get a pointer to it, so it has to outlive them;
    // as a fixture member it does, because they are locals of the test body.
    ProgressStream progress;
};

TEST_F(PictureViewTest, OwnLocalFileIsCheckedOnceAndReceivedOnesUseTheAddress)
{
    const QString path = writePicture(QStringLiteral("own.png"));
    Message message = pictureMessage(QStringLiteral("m1"), 400, 300, path);
    ChatPictureView own(&progress, true, message);
    EXPECT_TRUE(own.showsLocalFile());
    // The size comes from the 400 x 300 in the message, not from the 40 x 30 of the file.
    EXPECT_EQ(own.trulySize(), QSizeF(120, 90));
    // The cached answer has three states: true, false and not asked yet. Comparing with true also
    // fails when nothing was stored.
    EXPECT_EQ(MediaThumbnail::cachedValidPath(own.message(), path), true);

    // The answer travels with the message: the file is not asked again.
    Message kept = own.message();
    // With the file gone, a second look at the disk would say false, so only the answer kept in
    // the message can make the next view show the local file.
    QFile::remove(path);
    ChatPictureView again(&progress, true, kept);
    EXPECT_TRUE(again.showsLocalFile());

    // A missing file: the network thumbnail, and false is kept.
    ChatPictureView missing(&progress, true, message);
    // The original message was not changed by the first view, so it holds no answer yet and the
    // disk is asked afresh.
    EXPECT_FALSE(missing.showsLocalFile());
    EXPECT_EQ(MediaThumbnail::cachedValidPath(missing.message(), path), false);
    // The file is back, yet the stored false still decides: a view made from that message does not
    // look again.
    writePicture(QStringLiteral("own.png"));
    EXPECT_FALSE(ChatPictureView(&progress, true, missing.message()).showsLocalFile());

    // Received: never the local path, even when it exists.
    ChatPictureView received(&progress, false, message);
    EXPECT_FALSE(received.showsLocalFile());
    EXPECT_NE(received.child(), nullptr);
    EXPECT_EQ(received.progressView(), nullptr);
    // No value, rather than false: for a received message the path is not even looked up.
    EXPECT_FALSE(MediaThumbnail::cachedValidPath(received.message(), path).has_value());
}

// Without element or address the box shows the picture of one that could not be loaded, never a
// blank gap: at the picture's size, or at 60 x 60 at least.
TEST_F(PictureViewTest, WithoutElementOrAddressTheBoxShowsTheUnloadablePicture)
{
    Message bare;
    bare.contentType = 102;
    Message noAddress = pictureMessage(QStringLiteral("m2"), 100, 150);
    // An address of spaces counts as no address, just like the reset and the empty ones below.
    noAddress.pictureElem->sourcePicture->url = QStringLiteral("  ");
    noAddress.pictureElem->snapshotPicture->url.reset();
    Message emptyUrls = pictureMessage(QStringLiteral("m3"), 640, 480);
    emptyUrls.pictureElem->sourcePicture->url = QString();
    emptyUrls.pictureElem->snapshotPicture->url = QString();
    // The sizes follow the picture rule: 100 x 150 fits as it is and 640 x 480 scales to 120 x 90.
    // Without an element there is no size at all, and the 60 x 60 minimum applies.
    const struct {
        const char* what;
        Message message;
        QSize size;
    } cases[] = {{"no element", bare, {60, 60}}, {"blank address", noAddress, {100, 150}},
        {"empty addresses", emptyUrls, {120, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChatPictureView view(&progress, false, c.message);
        EXPECT_EQ(view.size(), c.size);
        auto* image = qobject_cast<velmora_common::LoadingImage*>(view.child());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->geometry(), view.rect());
        // The failure may be reported only once events are processed, so it is waited for instead
        // of being read straight after construction.
        ASSERT_TRUE(waitUntil([&] { return image->state() == velmora_common::LoadingImage::State::Failed; }));
    }
}

TEST_F(PictureViewTest, OverlayFollowsItsOwnMessageAndReplaysTheLatest)
{
    const QString path = writePicture(QStringLiteral("up.png"));
    ChatPictureView view(&progress, true, pictureMessage(QStringLiteral("m1"), 100, 100, path));
    ChatProgressView* overlay = view.progressView();
    ASSERT_NE(overlay, nullptr);
    // An upload without any event yet shows no overlay; the first event brings it up.
    EXPECT_TRUE(overlay->isHidden());

    progress.add({QStringLiteral("m1"), 40});
    ASSERT_TRUE(waitUntil([&] { return overlay->progress() == 40; }));
    EXPECT_FALSE(overlay->isHidden());

    progress.add({QStringLiteral("other"), 70});
    progress.add({QStringLiteral("m1"), 55});
    ASSERT_TRUE(waitUntil([&] { return overlay->progress() == 55; }));

    // A new overlay shows the latest event of its message at once.
    progress.add({QStringLiteral("m1"), 60});
    // The value 60 was added before this view existed, so it can reach the view only by replay.
    // The constructor takes the direction first and the stream second, the other way round from
    // ChatPictureView.
    ChatVideoView video(true, &progress, Message([] {
        Message message;
        message.clientMsgID = QStringLiteral("m1");
        message.videoElem = VideoElem{};
        message.videoElem->duration = 75;
        return message;
    }()));
    ASSERT_TRUE(waitUntil([&] { return video.progressView()->progress() == 60; }));
    EXPECT_FALSE(video.progressView()->isHidden());

    // Reaching 100 hides the overlay, and both views hear it because they share the stream and the
    // message id.
    progress.add({QStringLiteral("m1"), 100});
    ASSERT_TRUE(waitUntil([&] { return overlay->isHidden(); }));
    ASSERT_TRUE(waitUntil([&] { return video.progressView()->isHidden(); }));
}

TEST_F(PictureViewTest, VideoShowsItsLengthOnlyWhenItHasOne)
{
    Message message;
    message.clientMsgID = QStringLiteral("v1");
    message.videoElem = VideoElem{};
    message.videoElem->snapshotWidth = 1280;
    message.videoElem->snapshotHeight = 720;
    ChatVideoView silent(false, &progress, message);
    // No duration means no label object at all, so callers must expect null here.
    EXPECT_EQ(silent.durationLabel(), nullptr);
    // The exact height is 67.5, which the widget rounds to 68 whole pixels.
    EXPECT_EQ(silent.size(), QSize(120, 68));
    // A second view is built because the duration is read from the message that the view is given.
    message.videoElem->duration = 75;
    ChatVideoView timed(false, &progress, message);
    ASSERT_NE(timed.durationLabel(), nullptr);
    // 75 seconds are 1 minute and 15 seconds. The minutes are not padded here, unlike on the
    // player page, which writes 01:15.
    EXPECT_EQ(timed.durationLabel()->text(), QStringLiteral("1:15"));
}

} // namespace
