// The picture preview: pages and the address a long press offers, zoom bounds with their spring
// back, and the slide-out's backdrop.
#include "widgets/chat_picture_preview.h"
#include "widgets/zoomable_image.h"

#include "await.h"
#include "manual_timers.h"

#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::ChatPicturePreview;
using velmora_common::ZoomableImage;

namespace {

// Drives ChatPicturePreview and its ZoomableImage pages with mouse events and checks paging, the
// address offered by a long press, the zoom bounds and the backdrop. The tests rest on addresses
// and geometry, not on loaded pictures. Pauses such as the long press are stepped through with
// ManualTimers, which lets a test stop one millisecond short of a limit, while animations run by
// themselves and are waited for.
const QStringList kPreviewUrls{QStringLiteral("http://127.0.0.1:1/a.png"), QStringLiteral("http://127.0.0.1:1/b.png"),
    QStringLiteral("http://127.0.0.1:1/c.png")};

void longPressOf(ChatPicturePreview& preview)
{
    // The event is sent directly and handled before sendEvent() returns, so the callback's result
    // can be read right after.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), preview.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&preview, &event);
}

void dragOf(ChatPicturePreview& preview, QPoint from, QPoint by)
{
    QTest::mousePress(&preview, Qt::LeftButton, {}, from);
    // Moves in two steps, halfway and then fully, so the preview sees a drag in progress and not a
    // single jump.
    QTest::mouseMove(&preview, from + by / 2);
    QTest::mouseMove(&preview, from + by);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, from + by);
}

TEST(PicturePreviewTest, OnePictureHasNoPagerAndOffersItself)
{
    QStringList offered;
    ChatPicturePreview preview(0, {kPreviewUrls[1]}, [&](const QString& url) { offered << url; });
    EXPECT_FALSE(preview.hasPager());
    longPressOf(preview);
    EXPECT_EQ(offered, QStringList{kPreviewUrls[1]});
}

TEST(PicturePreviewTest, LongPressOffersThePagedToPicture)
{
    QStringList offered;
    ChatPicturePreview preview(0, kPreviewUrls, [&](const QString& url) { offered << url; });
    preview.resize(600, 400);
    preview.show();
    EXPECT_TRUE(preview.hasPager());
    dragOf(preview, QPoint(400, 200), QPoint(-200, 0));
    // The page has to come to rest before the next drag, which would otherwise start in the middle
    // of the animation.
    ASSERT_TRUE(waitUntil([&] { return preview.pagePosition() == 1.0; }));
    dragOf(preview, QPoint(400, 200), QPoint(-200, 0));
    ASSERT_TRUE(waitUntil([&] { return preview.pagePosition() == 2.0; }));
    EXPECT_EQ(preview.currentIndex(), 2);
    // A short drag springs back to the same page.
    dragOf(preview, QPoint(300, 200), QPoint(30, 0));
    ASSERT_TRUE(waitUntil([&] { return preview.pagePosition() == 2.0; }));
    longPressOf(preview);
    EXPECT_EQ(offered, QStringList{kPreviewUrls[2]});
}

// A press held for the long-press time offers the picture once; one that turns into a drag
// offers nothing.
TEST(PicturePreviewTest, AHeldPressOffersThePictureAndADragDoesNot)
{
    using std::chrono::milliseconds;
    ManualTimers time;
    QStringList offered;
    ChatPicturePreview preview(0, {kPreviewUrls[0]}, [&](const QString& url) { offered << url; });
    preview.resize(600, 400);
    preview.show();
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(300, 200));
    // One millisecond short of the limit nothing may be offered yet; the next one offers the
    // picture while the button is still down.
    time.advance(ChatPicturePreview::kLongPress - milliseconds(1));
    EXPECT_TRUE(offered.isEmpty());
    time.advance(milliseconds(1));
    EXPECT_EQ(offered, QStringList{kPreviewUrls[0]});
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(300, 200));

    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(300, 100));
    // Moving 30 pixels makes the press a drag, so the full long-press time that follows adds no
    // second offer.
    QTest::mouseMove(&preview, QPoint(300, 130));
    time.advance(ChatPicturePreview::kLongPress);
    EXPECT_EQ(offered.size(), 1) << "a drag is no long press";
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(300, 130)); // a short slide: it slides back
}

TEST(PicturePreviewTest, ZoomOvershootsAndSpringsBackToItsBounds)
{
    ManualTimers time;
    ChatPicturePreview preview(0, {kPreviewUrls[0]}, {});
    preview.resize(600, 400);
    ZoomableImage* zoomable = preview.page(0);
    ASSERT_NE(zoomable, nullptr);
    const auto settled = [&] { time.advance(ZoomableImage::kSettle); };
    // Ten times the size would pass the limit, so the scale stops at kMaxOvershoot and returns to
    // kMaxScale after the pause.
    zoomable->zoomBy(10);
    EXPECT_DOUBLE_EQ(zoomable->scale(), ZoomableImage::kMaxOvershoot);
    settled();
    ASSERT_TRUE(waitUntil([&] { return zoomable->scale() == ZoomableImage::kMaxScale; })); // the spring's animation
    zoomable->zoomBy(0.01);
    EXPECT_DOUBLE_EQ(zoomable->scale(), ZoomableImage::kMinOvershoot);
    time.advance(ZoomableImage::kSettle - std::chrono::milliseconds(1));
    // A factor of 1.0 leaves the scale alone but starts the pause again. Nearly two full pauses
    // have passed since the zoom to the minimum when the scale is checked below, and it still has
    // not sprung back.
    zoomable->zoomBy(1.0); // another zoom restarts the pause
    time.advance(ZoomableImage::kSettle - std::chrono::milliseconds(1));
    EXPECT_DOUBLE_EQ(zoomable->scale(), ZoomableImage::kMinOvershoot);
    time.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return zoomable->scale() == ZoomableImage::kMinScale; }));
    zoomable->zoomBy(1.5); // within the bounds: no spring back
    settled();
    // From kMinScale, which is 0.8, a factor of 1.5 gives 1.2; that is within the bounds, so it
    // stays after the pause.
    EXPECT_DOUBLE_EQ(zoomable->scale(), 1.2);
}

TEST(PicturePreviewTest, ShortSlideFadesTheBackdropAndSlidesBack)
{
    ChatPicturePreview preview(0, kPreviewUrls, {});
    preview.resize(600, 400);
    preview.show();
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseMove(&preview, QPoint(300, 130));
    QTest::mouseMove(&preview, QPoint(300, 160));
    // The backdrop fades with the distance slid over half the diagonal: the diagonal of 600 by 400
    // is about 721.1, half of it 360.6, and 1 - 60 / 360.6 is about 0.834.
    EXPECT_NEAR(preview.backdropOpacity(), 1 - 60 / (std::hypot(600.0, 400.0) / 2), 1e-9);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(300, 160));
    ASSERT_TRUE(waitUntil([&] { return preview.backdropOpacity() == 1.0; }));
    EXPECT_EQ(preview.currentIndex(), 0);
}

} // namespace
