// The small views of the IM side: text with a line limit, asset images, network and file images
// with their loading and failure states, toasts.
#include "extension/str_ext.h"
#include "png_bytes.h"
#include "res/translation_service.h"
#include "utils/im_utils.h"
#include "widgets/im_views.h"
#include "widgets/image_util.h"
#include "widgets/image_view.h"
#include "widgets/progress_ring.h"
#include "widgets/text_view.h"

#include "devserver/dev_server.h"
#include "framework/overlay.h"

#include "await.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora_common;
using testing_support::waitUntil;

namespace {

TEST(ViewsTest, TextViewLetsTapsThroughAndCutsLines)
{
    // The factory returns a bare pointer and no parent is given here, so the unique_ptr is what
    // deletes the widget.
    std::unique_ptr<TextView> text(StrExt::toText(QStringLiteral("hello")));
    EXPECT_TRUE(text->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(text->text(), QStringLiteral("hello"));

    // Three lines come from hard breaks and the limit is 2, so the third is dropped and the second
    // carries the ellipsis in its place. The first line must stay untouched.
    TextView limited(QStringLiteral("第一行\n第二行\n第三行"), Styles::ts_0C1C33_17sp(), std::nullopt,
        TextView::Overflow::Ellipsis, 2);
    // 300 px leaves room for each short line, so the cut comes from the line limit and not from
    // the width.
    limited.resize(300, 100);
    const QStringList lines = limited.visibleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("第一行"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("第二行")));
    // The mark is the single character U+2026, not three dots; the next test relies on its length
    // of one.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}

// One line with an ellipsis, at every width: the longest start of whole characters that fits
// together with "…". An emoji sequence at the end is kept whole or left out, never cut.
TEST(ViewsTest, TextViewElidesToFitWithoutCuttingACharacter)
{
    // Each sequence is one character to the reader but several UTF-16 units: the family has 8
    // (three surrogate pairs and two joiners), the national flag 4, the joined flag 6 and the
    // keycap 3. A cut counted in units could fall inside any of them.
    const struct {
        const char* name;
        QString last;
    } cases[] = {
        {"a family joined by ZWJ", QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467")},
        {"a national flag", QString::fromUtf16(u"\U0001F1E8\U0001F1F3")},
        {"a flag joined by ZWJ", QString::fromUtf16(u"\U0001F3F3\uFE0F\u200D\U0001F308")},
        {"a keycap", QString::fromUtf16(u"1\uFE0F\u20E3")},
    };
    const QChar ellipsis(0x2026);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList characters;
        // Splitting by QChar is right only because each of these characters is a single UTF-16
        // unit. The emoji sequences would be torn apart by it, so they are appended as whole
        // entries.
        for (const QChar unit : QStringLiteral("智慧园区能耗监测平台建设进展"))
            characters << QString(unit);
        // Twice, so that a cut can also fall between two equal sequences, not only before the last
        // one.
        characters << c.last << c.last;
        const QString text = characters.join(QString());
        TextView view(text, Styles::ts_0C1C33_17sp(), std::nullopt, TextView::Overflow::Ellipsis, 1);
        // Measured with the view's own font, otherwise the widths compared below would not be
        // those the view cuts by.
        const QFontMetricsF metrics(view.font());
        const int whole = int(metrics.horizontalAdvance(text));
        // The range starts where the ellipsis alone fits and stops below the width of the whole
        // text. The text is therefore too wide at every step, and an ellipsis is required each
        // time.
        for (int width = int(metrics.horizontalAdvance(ellipsis)) + 1; width < whole; ++width) {
            view.resize(width, 40);
            const QStringList lines = view.visibleLines();
            ASSERT_EQ(lines.size(), 1);
            ASSERT_TRUE(lines[0].endsWith(ellipsis)) << width;
            EXPECT_LE(metrics.horizontalAdvance(lines[0]), width);
            const QString shown = lines[0].chopped(1);
            QString start;
            qsizetype count = 0;
            // Rebuilds the shown text from whole characters. If the view had kept 2 of a flag's 4
            // units, this would add all 4 and the comparison below would fail.
            while (count < characters.size() && start.size() < shown.size())
                start += characters[count++];
            ASSERT_EQ(shown, start) << "cut inside a character at width " << width;
            // The cut must also be the longest possible: one more character together with the
            // ellipsis has to be too wide.
            if (count < characters.size()) {
                EXPECT_GT(metrics.horizontalAdvance(start + characters[count] + ellipsis), width) << width;
            }
        }
    }
}

TEST(ViewsTest, ImageViewShowsAssetsAndRunsItsTap)
{
    int taps = 0;
    ImageView icon(QStringLiteral("assets/images/ic_file_pdf.webp"), 40, 40, Qt::white, 1, [&] { ++taps; });
    EXPECT_TRUE(icon.isLoaded());
    EXPECT_EQ(icon.sizeHint(), QSize(40, 40));
    icon.resize(40, 40);
    icon.show();
    // A point near the corner, so the whole 40 by 40 area has to take the tap and not just its
    // centre.
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(taps, 1);
    // A missing asset still gives a widget, not null; only isLoaded() tells the difference.
    std::unique_ptr<ImageView> missing(StrExt::toImage(QStringLiteral("assets/images/none.webp")));
    EXPECT_FALSE(missing->isLoaded());
    // The factory returns a plain QWidget, and the cast below holds only while that widget really
    // is an ImageView.
    std::unique_ptr<QWidget> emoji(ImageUtil::assetImage());
    EXPECT_TRUE(static_cast<ImageView*>(emoji.get())->isLoaded());
}

// GoogleTest builds a new fixture for each test, so answers set on the server do not carry over to
// the next one.
class NetworkImageTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a server that is not
    // listening.
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    QUrl url(const QString& path) const { return server.baseUrl().resolved(QUrl(path)); }
    devserver::DevServer server;
};

TEST_F(NetworkImageTest, LoadsThenShowsThePicture)
{
    server.answer("GET", "/a.png", devserver::Reply::raw(pngBytes(30, 20), "image/png"));
    std::unique_ptr<LoadingImage> view(ImageUtil::networkImage(url("/a.png"), 60));
    // Read before the event loop has run, while the request cannot have finished yet.
    EXPECT_EQ(view->state(), LoadingImage::State::Loading);
    ASSERT_TRUE(view->loadingBox());
    EXPECT_EQ(view->loadingBox()->size(), QSize(15, 15));
    EXPECT_TRUE(view->progress());
    ASSERT_TRUE(waitUntil([&] { return view->state() == LoadingImage::State::Completed; }));
    // Only the width is given, so the height follows from the picture's ratio: 20 * 60 / 30 = 40.
    EXPECT_EQ(view->sizeHint(), QSize(60, 40));
    EXPECT_EQ(view->loadingBox(), nullptr);
}

TEST_F(NetworkImageTest, WithoutProgressTheBoxIsEmpty)
{
    server.answer("GET", "/slow.png", devserver::Reply::stream({pngBytes(4, 4)}, std::chrono::milliseconds(200)));
    // The last argument turns the progress ring off. The box stays as an empty placeholder, and
    // since nothing waits here, it is checked while the picture is still loading.
    std::unique_ptr<LoadingImage> view(ImageUtil::networkImage(url("/slow.png"), 20, 20, ImageFit::Cover, {}, false));
    ASSERT_TRUE(view->loadingBox());
    EXPECT_EQ(view->progress(), nullptr);
    EXPECT_TRUE(view->loadingBox()->children().isEmpty());
}

TEST_F(NetworkImageTest, FailuresShowTheErrorView)
{
    // This request succeeds and fails only when the bytes are decoded, while the next one fails at
    // its status.
    server.answer("GET", "/broken.png", devserver::Reply::raw("not a picture", "image/png"));
    server.answer("GET", "/gone.png", devserver::Reply::status(404));
    std::unique_ptr<LoadingImage> broken(ImageUtil::networkImage(url("/broken.png"), 30, 30));
    // The builder replaces the standard error picture, so the label it makes is looked for among
    // the view's children below.
    std::unique_ptr<LoadingImage> gone(ImageUtil::networkImage(
        url("/gone.png"), 30, 30, ImageFit::Contain, [] { return new QLabel(QStringLiteral("加载失败")); }));
    std::unique_ptr<LoadingImage> unsafe(ImageUtil::networkImage(QUrl(QStringLiteral("file:///etc/passwd")), 30, 30));
    // The three failures may come in any order, so they are awaited together.
    ASSERT_TRUE(waitUntil([&] {
        return broken->state() == LoadingImage::State::Failed && gone->state() == LoadingImage::State::Failed
            && unsafe->state() == LoadingImage::State::Failed;
    }));
    auto* errorImage = broken->findChild<ImageView*>();
    ASSERT_TRUE(errorImage);
    EXPECT_EQ(errorImage->name(), QStringLiteral("assets/images/ic_picture_error.webp"));
    EXPECT_TRUE(errorImage->isLoaded());
    EXPECT_TRUE(gone->findChild<QLabel*>());
}

TEST(FileImageTest, LocalFilesLoadOrFail)
{
    QTemporaryDir dir;
    QFile png(dir.filePath("p.png"));
    png.open(QIODevice::WriteOnly);
    png.write(pngBytes(10, 5));
    // Closed before loading, so that the buffered bytes are on disk when the view opens the file
    // by name.
    png.close();
    // The height comes before the width here: 50, 100 gives the size hint of 100 by 50 checked at
    // the end.
    std::unique_ptr<LoadingImage> shown(ImageUtil::fileImage(png.fileName(), 50, 100));
    std::unique_ptr<LoadingImage> missing(ImageUtil::fileImage(dir.filePath("none.png"), 50, 100));
    ASSERT_TRUE(shown->progress());
    ASSERT_TRUE(waitUntil([&] {
        return shown->state() == LoadingImage::State::Completed && missing->state() == LoadingImage::State::Failed;
    }));
    EXPECT_EQ(missing->findChild<ImageView*>()->sizeHint(), QSize(100, 50));
}

TEST(ToastTest, CopyShowsOneToastAndBlankToastsShowNothing)
{
    // The overlay is one shared instance, so a toast left by another test would spoil the
    // isShowing() check. It is reset again at the end for the tests that follow.
    Overlay::resetInstance();
    // The toast text is translated, so the locale is fixed for the comparison and cleared again
    // afterwards.
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    IMViews::showToast(QStringLiteral("   "));
    EXPECT_FALSE(Overlay::instance().isShowing());
    IMUtils::copy(QStringLiteral("复制的文字"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("复制的文字"));
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("复制成功"));
    TranslationService::setCurrentLocale(std::nullopt);
    Overlay::resetInstance();
}

} // namespace
