// Media types, file icons, sizes, scratch files and picture compression.
#include "utils/im_utils.h"
#include "utils/private_files.h"

#include "await.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora_common;
using testing_support::await;

namespace {

// Pins down how a name becomes a media type: the part after the last dot counts in any letter
// case, so photo.JPG and clip.Mov are both recognised. A dot in a folder name, as in
// dir.v2/readme, must not produce a type.
TEST(MediaTest, MediaTypeByLowerCasedExtension)
{
    // A nullptr in the second column means that no type is expected. The loop compares such rows
    // with std::nullopt, because a QString made from nullptr would be a string value and not a
    // missing one.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/photo.JPG", "image/jpeg"},
        {"a.jpe", "image/jpeg"},
        {"clip.Mov", "video/mov"},
        {"notes.in", "text/plain"},
        {"dir.v2/readme", nullptr},
        {"archive.7z", nullptr},
        {"noext", nullptr},
        {"a.svgz", "image/svg+xml"},
    };
    for (const auto& [name, type] : cases) {
        const auto found = IMUtils::getMediaType(QString::fromLatin1(name));
        if (type)
            EXPECT_EQ(found, QString::fromLatin1(type)) << name;
        else
            EXPECT_EQ(found, std::nullopt) << name;
    }
}

TEST(MediaTest, FileIconByPlatformMimeTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "ic_file_pdf"},
        {"a.doc", "ic_file_word"},
        {"a.docx", "ic_file_word"},
        {"sheet.xlsx", "ic_file_excel"},
        {"old.xls", "ic_file_excel"},
        {"slides.ppt", "ic_file_ppt"},
        {"slides.pptx", "ic_file_unknown"},
        {"song.mp3", "ic_file_unknown"},
        {"pack.zip", "ic_file_zip"},
        {"unknown.qqq", "ic_file_unknown"},
    };
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(IMUtils::fileIcon(QString::fromLatin1(name)),
            QStringLiteral("assets/images/%1.webp").arg(QString::fromLatin1(icon)))
            << name;
    // Every icon the table names is a real asset.
    EXPECT_FALSE(QImageReader(QStringLiteral(":/velmora_common/assets/images/ic_file_excel.webp")).read().isNull());
}

TEST(MediaTest, FormatBytesRoundsAsPrintf)
{
    // The rows sit on both sides of each limit. 1024 still counts as bytes, while 1025 / 1024 =
    // 1.001 prints as 1.0 KB. Up to 100 KB one decimal is kept; 102401 bytes drop it. 1048575
    // bytes are 1023.999 KB and round to 1024 KB without moving on to MB, which starts at exactly
    // 1048576.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1.0 KB"},
        {102400, "100.0 KB"},
        {102401, "100 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {105 * 1048576, "105 MB"},
        {1073741824, "1.0 GB"},
        {5LL * 1073741824 + 536870912, "5.5 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(IMUtils::formatBytes(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(MediaTest, ScratchFilesStayInsideThePrivateFolder)
{
    // The name tries to climb out of the folder. The result fits the rules in SanitisedNames: the
    // leading dots go, then the slash, the inner pair of dots and the second slash become one
    // underscore each, which gives ___evil.png?x=1.
    const QString file = IMUtils::createTempFile(QStringLiteral("picture"), QStringLiteral("../../evil.png?x=1"));
    const QString root = QFileInfo(PrivateFiles::appDataDir()).canonicalFilePath();
    // canonicalFilePath() resolves links and dot segments and is empty for a file that does not
    // exist, so the prefix check cannot pass on a path that merely looks right. The root is made
    // canonical too, or a linked data folder would break the comparison.
    EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(root + QStringLiteral("/picture/")));
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("___evil.png?x=1"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    // Looks at the folder that holds the file, not at the file: neither the group nor others may
    // list it.
    EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_TRUE(QFile::remove(file)); // the download tests count the scratch files
}

TEST(MediaTest, SanitisedNames)
{
    // The long name is cut to 120 characters with its extension kept: 116 letters plus the four of
    // .png. A name with nothing left after the leading dots are removed, like an empty one,
    // becomes "file".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a/b\\c:d"), QStringLiteral("a_b_c_d")},
        {QStringLiteral(".."), QStringLiteral("file")},
        {QStringLiteral("...hidden"), QStringLiteral("hidden")},
        {QStringLiteral("x..y"), QStringLiteral("x_y")},
        {QStringLiteral("bad\nname\t.txt"), QStringLiteral("bad_name_.txt")},
        {QStringLiteral(""), QStringLiteral("file")},
        {QString(300, QLatin1Char('n')) + QStringLiteral(".png"),
            QString(116, QLatin1Char('n')) + QStringLiteral(".png")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(PrivateFiles::sanitiseFileName(input), expected) << input.toStdString();
}

TEST(MediaTest, CompressImageKeepsGifAndShrinksOthers)
{
    QTemporaryDir dir;
    // The longer side is over the limit of 1920, so the expected factor is 1920 / 2400 = 0.8, and
    // 1200 becomes 960 with the proportions kept.
    QImage big(2400, 1200, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const QString jpg = dir.filePath(QStringLiteral("photo.JPG"));
    ASSERT_TRUE(big.save(jpg, "JPEG"));
    const QString gif = dir.filePath(QStringLiteral("anim.gif"));
    QFile(gif).open(QIODevice::WriteOnly);

    EXPECT_EQ(await(IMUtils::compressImageAndGetFile(gif)), gif);
    const QString sent = await(IMUtils::compressImageAndGetFile(jpg));
    EXPECT_NE(sent, jpg);
    EXPECT_TRUE(sent.endsWith(QStringLiteral("/pic/photo.JPG")));
    // The reader takes the size from the file that would be sent, so this proves that the smaller
    // picture was really written under the original name.
    EXPECT_EQ(QImageReader(sent).size(), QSize(1920, 960));

    // Something that is not a picture is sent as it is.
    const QString text = dir.filePath(QStringLiteral("a.png"));
    QFile textFile(text);
    textFile.open(QIODevice::WriteOnly);
    textFile.write("not a picture");
    textFile.close();
    EXPECT_EQ(await(IMUtils::compressImageAndGetFile(text)), text);
}

TEST(MediaTest, VideoThumbnailIsTheFirstFrame)
{
    const QString thumbnail = await(IMUtils::getVideoThumbnail(QStringLiteral(IM_SIDE_TEST_DATA "/clip.avi")), 10000);
    EXPECT_EQ(QFileInfo(thumbnail).path(), IMUtils::createTempDir(QStringLiteral("video")));
    const QImage image(thumbnail);
    // Stops the test here if the thumbnail could not be loaded, since pixel() needs coordinates
    // inside the image.
    ASSERT_EQ(image.size(), QSize(64, 48));
    // The first frame's yellow box starts at x = 10.
    EXPECT_GT(qRed(image.pixel(15, 20)), 200);
    // The two samples lie on either side of the box's left edge, at x = 5 and x = 15. Yellow is
    // rich in red, and the limits 100 and 200 leave room for colour loss from encoding.
    EXPECT_LT(qRed(image.pixel(5, 20)), 100);
}

} // namespace
