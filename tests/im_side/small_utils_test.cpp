// Confirm dialog, picture checks, debounce and throttle wrappers and the code-block test.
#include "utils/code_related.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/image_utils.h"
#include "utils/rate_limit.h"

#include "framework/router.h"

#include "await.h"
#include "manual_timers.h"

#include <QDataStream>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Exercises small helpers through their results: two plain tables for tags and file endings, then
// picture checks, a confirm dialog, and timing wrappers. The picture tests share a fixture that
// registers a stacked widget as the Router's page host, so a dialog raised inside the check can be
// found from that widget's window. The timing tests create a ManualTimers first and then move time
// with advance, which lets them test the last millisecond before a deadline.
TEST(SmallUtilsTest, CodeRelatedTags)
{
    // The true rows mix upper case, a leading dot and short names. The false rows include an empty
    // tag and the Chinese label for "no language type", which is why the tags are read as UTF-8.
    const std::pair<const char*, bool> cases[] = {
        {"SQL", true},
        {".rs", true},
        {"mermaid", true},
        {"Py", true},
        {"lua", true},
        {"c-sharp", false},
        {"markdown", false},
        {"", false},
        {"无语言类型", false},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(isCodeRelated(QString::fromUtf8(tag)), expected) << tag;
}

TEST(SmallUtilsTest, ImageFileEndings)
{
    // Only the last ending counts, in either case: PHOTO.JPG passes, photo.jpg.txt ends in txt and
    // fails, and a bare "jpg" has no dot before it.
    EXPECT_TRUE(ImageUtils::isImageFile(QStringLiteral("C:/Users/a/PHOTO.JPG")));
    EXPECT_TRUE(ImageUtils::isImageFile(QStringLiteral("x.heif")));
    EXPECT_FALSE(ImageUtils::isImageFile(QStringLiteral("photo.jpg.txt")));
    EXPECT_FALSE(ImageUtils::isImageFile(QStringLiteral("jpg")));
}

// A BMP header of the given size: the reader learns the size without any pixel data.
QString writeBmpHeader(const QString& path, qint32 width, qint32 height)
{
    // The QFile closes itself when the function returns, so the path handed back names a finished
    // file.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    // BMP numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The file size is 54 + 64 = 118 bytes; pixels start at 54, after a 14-byte file header and a
    // 40-byte picture header.
    out << quint32(54 + 64) << quint32(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(2835)
        << qint32(2835) << quint32(0) << quint32(0);
    // Just 64 bytes follow whatever the size claimed, so a 10000 x 10000 picture costs 118 bytes
    // on disk.
    out.writeRawData(QByteArray(64, '\0').constData(), 64);
    return path;
}

class ImageCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(800, 600);
        Router::instance().setPageHost(&host);
        host.show();
    }
    // Runs before the fixture's members are destroyed, so the Router is dropped while its page
    // host still exists, and the next test starts with no dialog open.
    void TearDown() override { Router::resetInstance(); }

    QStackedWidget host;
    QTemporaryDir dir;
};

TEST_F(ImageCheckTest, SizesUpToTenThousandPass)
{
    // The limit is inclusive: 10000 on both sides passes, while the next test fails at 10001.
    EXPECT_TRUE(ImageUtils::checkImageDimensions(writeBmpHeader(dir.filePath("ok.bmp"), 10000, 10000)));
    QString windowsStyle = writeBmpHeader(dir.filePath("small.bmp"), 10, 10);
    // Outside Windows a backslash is an ordinary character in a file name, so this passes there
    // only if the check turns the separators back.
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(ImageUtils::checkImageDimensions(windowsStyle));
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

TEST_F(ImageCheckTest, TooLargeShowsTheDialogAndFails)
{
    // 10001 x 1 has a tiny area, which shows that each side is measured and not the number of
    // pixels.
    EXPECT_FALSE(ImageUtils::checkImageDimensions(writeBmpHeader(dir.filePath("wide.bmp"), 10001, 1)));
    ASSERT_TRUE(Router::instance().isDialogOpen());
    auto* dialog = host.window()->findChild<ConfirmDialog*>();
    ASSERT_TRUE(dialog);
    // This dialog is a notice: it has a confirm button and no cancel button.
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    ASSERT_TRUE(dialog->confirmButton());
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("知道了"));
    EXPECT_TRUE(dialog->findChild<QLabel*>()->text().contains(QStringLiteral("图片尺寸不能超过 10000 像素")));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Closing may need the event loop, so the result is awaited and not read straight after the
    // click.
    EXPECT_TRUE(waitUntil([] { return !Router::instance().isDialogOpen(); }));
}

TEST_F(ImageCheckTest, MissingOrUndecodableFilesFailQuietly)
{
    QFile text(dir.filePath("a.png"));
    text.open(QIODevice::WriteOnly);
    text.write("just text");
    // Closed before the check so that the text is on disk when the reader opens it.
    text.close();
    EXPECT_FALSE(ImageUtils::checkImageDimensions(text.fileName()));
    EXPECT_FALSE(ImageUtils::checkImageDimensions(dir.filePath("missing.png")));
    EXPECT_FALSE(Router::instance().isDialogOpen()); // the too-large dialog opens within the check
}

TEST(ConfirmDialogTest, ButtonsRunTheCallbacks)
{
    int cancelled = 0;
    int confirmed = 0;
    ConfirmOptions options;
    options.title = QStringLiteral("提示");
    options.content = QStringLiteral("确认删除吗？");
    options.onCancel = [&] { ++cancelled; };
    options.onConfirm = [&] { ++confirmed; };
    // The test owns the returned dialog and shows it itself; the counters are declared earlier and
    // so outlive the callbacks that refer to them.
    std::unique_ptr<ConfirmDialog> dialog(showConfirm(std::move(options)));
    dialog->show();
    ASSERT_TRUE(dialog->cancelButton() && dialog->confirmButton());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("确定"));
    // Both buttons are clicked on one dialog: confirming neither runs the other callback nor keeps
    // the cancel button from working afterwards.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 1);

    ConfirmOptions custom;
    // With a content widget supplied, neither standard button is made, so callers must expect null
    // from both getters.
    custom.contentWidget = new QLabel(QStringLiteral("自带内容"));
    std::unique_ptr<ConfirmDialog> own(showConfirm(std::move(custom)));
    EXPECT_EQ(own->cancelButton(), nullptr);
    EXPECT_EQ(own->confirmButton(), nullptr);
}

TEST(RateLimitTest, DebounceWrappersDoNotCancelEachOther)
{
    ManualTimers time;
    QObject owner;
    QStringList ran;
    auto save = slDebounce([&] { ran << QStringLiteral("save"); }, 40, &owner);
    auto redraw = slDebounce([&] { ran << QStringLiteral("redraw"); }, 40, &owner);
    save();
    time.advance(std::chrono::milliseconds(10));
    save(); // restarts the save's pause only
    redraw();
    // The second save and the redraw both came at 10 ms and are due at 50. This step reaches 49,
    // where nothing may have run; the next millisecond runs each once.
    time.advance(std::chrono::milliseconds(39));
    EXPECT_TRUE(ran.isEmpty());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("save"), QStringLiteral("redraw")}));
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(ran.size(), 2);
}

TEST(RateLimitTest, ThrottleRunsTheFirstOfABurstOnceAndNothingAfterTheOwnerIsGone)
{
    ManualTimers time;
    int runs = 0;
    // Held by pointer so that the owner can be destroyed in mid-test while the wrapper lives on.
    auto owner = std::make_unique<QObject>();
    auto scroll = slThrottle([&] { ++runs; }, owner.get());
    scroll();
    time.advance(std::chrono::milliseconds(100));
    scroll();
    scroll();
    // The burst began at 0 and went on at 100, so this is 499 ms. A wrapper that restarted its
    // wait with each call would run at 600, not at 500.
    time.advance(std::chrono::milliseconds(399));
    EXPECT_EQ(runs, 0);
    time.advance(std::chrono::milliseconds(1)); // 500 ms after the first call of the burst
    EXPECT_EQ(runs, 1);
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(runs, 1);
    // Leaves a run pending when the owner goes; the call after the reset must be harmless too, so
    // the count stays at 1.
    scroll();
    owner.reset();
    scroll();
    time.advance(std::chrono::seconds(1));
    EXPECT_EQ(runs, 1);
}

} // namespace
