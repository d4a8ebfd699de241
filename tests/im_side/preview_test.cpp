// Clicks on picture and video messages: which preview opens, at which picture, and the download
// that a long press on a picture offers.
#include "im_side_fixture.h"
#include "png_bytes.h"

#include "models/message.h"
#include "res/translation_service.h"
#include "utils/im_utils.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/chat_picture_preview.h"
#include "widgets/chat_video_player_view.h"
#include "widgets/video_player/video_controller_service.h"

#include "await.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

namespace {

using devserver::Reply;
using testing_support::waitUntil;
using namespace velmora_common;

// An address passed as std::nullopt leaves that rendition out altogether, while the picture
// element itself is always set. Tests use this to build a picture that has a source but no big
// rendition.
Message picture(const char* id, std::optional<QString> bigUrl, std::optional<QString> sourceUrl = std::nullopt)
{
    Message message;
    message.clientMsgID = QString::fromUtf8(id);
    message.contentType = MessageType::picture;
    PictureElem elem;
    if (bigUrl)
        elem.bigPicture = PictureInfo{.url = bigUrl};
    if (sourceUrl)
        elem.sourcePicture = PictureInfo{.url = sourceUrl};
    message.pictureElem = elem;
    return message;
}

Message ofType(const char* id, qint64 type)
{
    Message message;
    message.clientMsgID = QString::fromUtf8(id);
    message.contentType = type;
    return message;
}

// Runs a click as the application does, against the page host of the base fixture, and finds the
// resulting view among the widgets of the host's window. The click's task is kept in a member, so
// a test can close the view and then check that the operation has ended.
class PreviewTest : public ImSideServerTest {
protected:
    // The view on screen (a closed one may wait for its deletion, hidden).
    template <class View> View* shown() const
    {
        // Several views of one type can exist at once, since a closed one may still await
        // deletion. Only the visible one counts, and null means that none is open.
        for (View* view : host.window()->findChildren<View*>())
            if (view->isVisible())
                return view;
        return nullptr;
    }
    void click(const Message& message, const QList<Message>& list)
    {
        // The new click starts before emplace() drops the task of the previous one, because the
        // argument is evaluated first.
        clicking.emplace(IMUtils::parseClickEvent(message, list));
    }
    std::optional<QCoro::Task<void>> clicking;
};

TEST_F(PreviewTest, PicturesOpenAtTheClickedOne)
{
    // The list mixes in a file message and a picture without a big rendition, so positions in the
    // list and in the preview differ. The clicked list[2] ends up at index 1 once the file is left
    // out.
    const QList<Message> list{picture("1", "https://img.cn/1.png"), ofType("f", MessageType::file),
        picture("2", "https://img.cn/2.png"), picture("3", std::nullopt, "https://img.cn/3s.png"),
        picture("4", "https://img.cn/4.png")};

    click(list[2], list);
    ASSERT_TRUE(waitUntil([&] { return shown<ChatPicturePreview>(); }));
    auto* preview = shown<ChatPicturePreview>();
    // The picture without a big rendition is not among them.
    EXPECT_EQ(preview->urls(),
        (QStringList{QStringLiteral("https://img.cn/1.png"), QStringLiteral("https://img.cn/2.png"),
            QStringLiteral("https://img.cn/4.png")}));
    EXPECT_EQ(preview->currentIndex(), 1);
    QTest::keyClick(preview, Qt::Key_Right);
    EXPECT_EQ(preview->currentIndex(), 2);
    // The second press at the last picture must leave the index at 2: paging stops at the end and
    // does not wrap round.
    QTest::keyClick(preview, Qt::Key_Right);
    EXPECT_EQ(preview->currentIndex(), 2);

    // A tap closes it and the click's operation ends.
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return clicking->isReady(); }));
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

TEST_F(PreviewTest, APictureOutsideTheListOpensAlone)
{
    const QList<Message> list{picture("1", "https://img.cn/1.png")};
    // Two ways to be outside the list: the first picture has only a source address and would be
    // filtered out of the gallery, the second is not in the list at all. Both must open by
    // themselves at index 0.
    for (const Message& clicked :
        {picture("3", std::nullopt, "https://img.cn/3s.png"), picture("9", "https://img.cn/9.png")}) {
        click(clicked, list);
        ASSERT_TRUE(waitUntil([&] { return shown<ChatPicturePreview>(); })) << clicked.clientMsgID->toStdString();
        auto* preview = shown<ChatPicturePreview>();
        EXPECT_EQ(preview->urls().size(), 1);
        EXPECT_EQ(preview->currentIndex(), 0);
        EXPECT_TRUE(preview->urls().first().startsWith(QStringLiteral("https://img.cn/")));
        Router::instance().back();
        // Waits until the old preview is gone, or shown() in the next round could return it in
        // place of the new one.
        ASSERT_TRUE(waitUntil([&] { return !shown<ChatPicturePreview>(); }));
    }
}

TEST_F(PreviewTest, OtherMessagesOpenNothingAndVideosThePlayer)
{
    click(ofType("f", MessageType::file), {});
    // Lets queued work run first. Without it the check could pass just because the click had not
    // been handled yet.
    testing_support::deliverQueued();
    EXPECT_FALSE(Router::instance().isDialogOpen());

    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("clip.mp4"));
    // The file only has to exist; its content is not used, because the test compares the player's
    // source and not the playback. The 64 bytes served below are no real video either.
    QFile(local).open(QIODevice::WriteOnly);
    server.answer("GET", "/files/clip.mp4", Reply::raw(QByteArray(64, 'v'), "video/mp4"));
    const QString address = server.baseUrl().toString() + QStringLiteral("/files/clip.mp4");
    Message video = ofType("v", MessageType::video);
    video.sendID = QStringLiteral("me");
    // Both a path and an address are set, so only the user ID passed to parseClickEvent() decides
    // between them: "me" matches sendID and gets the local file, "someone" does not.
    video.videoElem = VideoElem{.videoPath = local, .videoUrl = address};
    // The own video plays its local file; someone else's plays the address, whatever path it names.
    clicking.emplace(IMUtils::parseClickEvent(video, {video}, QStringLiteral("me")));
    ASSERT_TRUE(waitUntil([&] { return shown<ChatVideoPlayerView>(); }));
    EXPECT_EQ(shown<ChatVideoPlayerView>()->source(), QUrl::fromLocalFile(local));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return !shown<ChatVideoPlayerView>(); }));
    clicking.emplace(IMUtils::parseClickEvent(video, {video}, QStringLiteral("someone")));
    ASSERT_TRUE(waitUntil([&] { return shown<ChatVideoPlayerView>(); }));
    const QUrl cached = QUrl::fromLocalFile(CachedVideoControllerService::cachePath(QUrl(address)));
    // The source has to become the cached copy of the address, so this polls until the player has
    // switched to it.
    ASSERT_TRUE(waitUntil([&] { return shown<ChatVideoPlayerView>()->source() == cached; }));
    // A local path whose file no longer exists falls back to the address.
    EXPECT_EQ(ChatVideoPlayerView::chooseSource(
                  dir.filePath(QStringLiteral("gone.mp4")), QStringLiteral("https://v.cn/a.mp4")),
        QUrl(QStringLiteral("https://v.cn/a.mp4")));
    // An address with the file scheme is refused and gives an empty source, so a local file can be
    // chosen only through the path argument.
    EXPECT_TRUE(ChatVideoPlayerView::chooseSource(QString(), QStringLiteral("file:///etc/passwd")).isEmpty());
}

TEST_F(PreviewTest, ALongPressOffersTheDownloadOfThePictureShown)
{
    // The sheet's row is found by its Chinese label, so the language must be fixed before the
    // sheet opens. This fixture does not reset it, hence the call at the end of the test.
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    const QByteArray png = pngBytes(2, 2, Qt::blue);
    server.answer("GET", "/files/p.png", Reply::raw(png, "image/png"));
    const QString address = server.baseUrl().toString() + QStringLiteral("/files/p.png");

    auto previewing = IMUtils::previewUrlPicture({address}, 0);
    ASSERT_TRUE(waitUntil([&] { return shown<ChatPicturePreview>(); }));
    auto* preview = shown<ChatPicturePreview>();
    // Only presses, without releasing: the button has to stay down until the sheet appears, or the
    // gesture would count as a tap and close the preview.
    QTest::mousePress(preview, Qt::LeftButton);
    // Searches again on each call, because the row does not exist until the sheet opens. The
    // visibility test skips rows of a sheet that has been closed.
    const auto downloadRow = [&]() -> SheetRowView* {
        for (auto* row : host.window()->findChildren<SheetRowView*>())
            if (row->label() == QStringLiteral("下载") && row->isVisible())
                return row;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return downloadRow() != nullptr; }));
    QTest::mouseRelease(preview, Qt::LeftButton); // a long press is no tap: the preview stays
    QTest::mouseClick(downloadRow(), Qt::LeftButton);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Any file in the pictures folder counts as the finished download, so the folder must be empty
    // when the test starts.
    ASSERT_TRUE(waitUntil([&] { return !QDir(pictures).entryList(QDir::Files).isEmpty(); }));
    EXPECT_TRUE(shown<ChatPicturePreview>());
    // Removes the download again; a file left here would satisfy the wait above at once in the
    // next run.
    QDir(pictures).removeRecursively();
    TranslationService::setCurrentLocale(std::nullopt);
}

} // namespace
