// Every asset the code names is in the resources, and the back button draws its picture: a
// missing or misnamed asset fails here instead of drawing nothing.
#include "components/common/icon_image.h"
#include "pages/project_list/back_title_bar.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Renders the icon at 18 by 18 and stops at the first pixel that is not fully transparent. A null
// icon gives an empty image with no rows, so the loops are skipped and the answer is false.
bool drawsSomething(const QIcon& icon)
{
    const QImage image = icon.pixmap(18, 18).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(Assets, EveryAssetPathTheCodeNamesIsInTheResources)
{
    // The path must fill a whole quoted literal. An optional qrc: or colon and a slash stay
    // outside the capture, so "qrc:/assets/icons/back.svg" yields assets/icons/back.svg; a path
    // with another folder in front of assets/ does not match.
    static const QRegularExpression named(QStringLiteral(R"re("(?:qrc:|:)?/?(assets/[^"\s]+\.[A-Za-z0-9]+)")re"));
    const QDir root(QStringLiteral(TAVRIX_SOURCE_ROOT));
    int checked = 0;
    // The IM side's assets sit under their own resource prefix.
    const struct {
        const char* folder;
        // Ends in a slash because the captured path starts at assets/ without one.
        const char* prefix;
    } modules[] = {{"app", ":/"}, {"velmora_common", ":/velmora_common/"}, {"velmora_bridge", ":/"},
        {"velmora_live", ":/velmora_common/"}, {"runner", ":/"}};
    for (const auto& [folder, prefix] : modules) {
        QDirIterator files(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto& match : named.globalMatch(text)) {
                ++checked;
                // EXPECT rather than ASSERT, so one run lists every missing asset with the file
                // naming it.
                EXPECT_TRUE(QFile::exists(QLatin1String(prefix) + match.captured(1)))
                    << match.captured(1).toStdString() << " named in "
                    << root.relativeFilePath(file.fileName()).toStdString();
            }
        }
    }
    // A wrong source root or folder name would find no files and pass without checking anything;
    // this floor catches that.
    EXPECT_GT(checked, 10);
}

TEST(Assets, TheBackButtonAndTheTintedPicturesDrawTheirAsset)
{
    BackTitleBar bar(QStringLiteral("存档项目"));
    auto* back = bar.findChild<QPushButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(drawsSomething(back->icon()));
    for (const char* asset : {"assets/images/member_list/back.png", "assets/icons/back.svg"})
        EXPECT_TRUE(drawsSomething(tintedQIcon(QLatin1String(asset), Qt::black, 18))) << asset;
    // The counter-case: a missing picture must stay blank, which also proves that drawsSomething
    // can say no.
    EXPECT_FALSE(drawsSomething(tintedQIcon(QStringLiteral("assets/images/member_list/missing.png"), Qt::black, 18)));
}
