// The file card: size text and icon by name, only http(s) addresses reach the launcher, and what
// the system cannot open is told.
#include "components/markdown_editor/safe_link.h"
#include "framework/overlay.h"
#include "utils/url_launcher.h"
#include "widgets/chat/chat_file_view.h"
#include "widgets/image_view.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using velmora_common::ChatFileView;
using velmora_common::IUrlLauncher;

namespace {

// Builds file messages in memory, shows them in real ChatFileView cards and checks the labels, the
// icon and what a click does. Clicks end in a RecordingUrlLauncher, which makes itself the shared
// IUrlLauncher instance for as long as it lives, so a test must create it before the first click.
// Toasts are read from the shared Overlay instance, which is reset between cases so that one case
// cannot pass on another's text.
Message fileMessage(std::optional<QString> name, std::optional<qint64> size, std::optional<QString> url = {})
{
    Message message;
    message.clientMsgID = QStringLiteral("file-1");
    message.contentType = 105;
    message.fileElem = FileElem{};
    message.fileElem->fileName = std::move(name);
    message.fileElem->fileSize = size;
    message.fileElem->sourceUrl = std::move(url);
    return message;
}

class RecordingUrlLauncher : public IUrlLauncher {
public:
    RecordingUrlLauncher() { IUrlLauncher::setInstance(this); }
    // Clears the shared pointer, which would otherwise still point at a launcher on the stack of a
    // finished test.
    ~RecordingUrlLauncher() override { IUrlLauncher::setInstance(nullptr); }
    bool launch(const QUrl& url) override
    {
        // The address is recorded before the answer is given, so a refused launch is in the list
        // too.
        launched.append(url);
        return accepts;
    }
    QList<QUrl> launched;
    bool accepts = true; // false: no browser, no application for the file
};

struct FileCardCase {
    std::optional<QString> name;
    std::optional<qint64> size;
    QString sizeText;
    QString icon;
};

TEST(FileViewTest, ShowsSizeAndIconByNameAndHidesTheUploadBar)
{
    // The size cases sit at the unit limits: 1024 stays in bytes and 1025 is the first shown in
    // KB. 150000 / 1024 is 146.48 and reads "146 KB" without a decimal, while 5242880 is exactly 5
    // * 1024 * 1024 and keeps one. The upper-case DOCX shows that the extension's case does not
    // matter.
    const FileCardCase cases[] = {
        {QStringLiteral("a.pdf"), 1024, QStringLiteral("1024 B"), QStringLiteral("assets/images/ic_file_pdf.webp")},
        {QStringLiteral("Report.DOCX"), 1025, QStringLiteral("1.0 KB"),
            QStringLiteral("assets/images/ic_file_word.webp")},
        {QStringLiteral("slides.pptx"), 150000, QStringLiteral("146 KB"),
            QStringLiteral("assets/images/ic_file_unknown.webp")},
        {QStringLiteral("old.ppt"), 5242880, QStringLiteral("5.0 MB"),
            QStringLiteral("assets/images/ic_file_ppt.webp")},
        {QStringLiteral("README"), std::nullopt, QStringLiteral("0 B"),
            QStringLiteral("assets/images/ic_file_unknown.webp")},
        {std::nullopt, 10, QStringLiteral("10 B"), QStringLiteral("assets/images/ic_file_unknown.webp")},
    };
    for (const auto& item : cases) {
        ChatFileView card(fileMessage(item.name, item.size));
        EXPECT_EQ(card.nameLabel()->text(), item.name.value_or(QString()));
        EXPECT_EQ(card.sizeLabel()->text(), item.sizeText);
        EXPECT_EQ(card.icon()->name(), item.icon) << item.name.value_or(QString()).toStdString();
        // isHidden() reads the bar's own flag; isVisible() would be false here anyway, because the
        // card is never shown.
        EXPECT_TRUE(card.progressBar()->isHidden());
    }
    ChatFileView uploading(fileMessage(QStringLiteral("a.zip"), 1), 40);
    EXPECT_FALSE(uploading.progressBar()->isHidden());
}

TEST(FileViewTest, LongNamesWrapInsideTheCard)
{
    // A run of 200 letters has no space to break at, the hardest case for keeping the label inside
    // the fixed width.
    ChatFileView card(fileMessage(QString(200, QLatin1Char('x')) + QStringLiteral(".txt"), 1));
    // Showing the card runs its layout, so the widths below are real ones.
    card.show();
    EXPECT_EQ(card.width(), ChatFileView::kCardWidth);
    EXPECT_TRUE(card.nameLabel()->wordWrap());
    EXPECT_LE(card.nameLabel()->width(), ChatFileView::kCardWidth);
}

TEST(FileViewTest, OnlyHttpAddressesReachTheLauncher)
{
    RecordingUrlLauncher launcher;
    const struct {
        std::optional<QString> url;
        bool opened;
    } cases[] = {
        {QStringLiteral("https://files.example.cn/a.pdf"), true},
        {QStringLiteral("http://127.0.0.1:18080/demo/a.pdf"), true},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("smb://host/share"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto& item : cases) {
        // One launcher serves all cases, so the addresses of the previous one have to go first.
        launcher.launched.clear();
        ChatFileView card(fileMessage(QStringLiteral("a.pdf"), 1, item.url));
        // With its natural size set, the click at (5, 5) lands on the card.
        card.resize(card.sizeHint());
        card.show();
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(launcher.launched.size(), item.opened ? 1 : 0) << item.url.value_or(QString()).toStdString();
        // EXPECT_EQ does not stop the test, so the list is checked again before first(), which
        // must not be called on an empty list.
        if (item.opened && !launcher.launched.isEmpty()) {
            EXPECT_EQ(launcher.launched.first(), QUrl(*item.url));
        }
    }
}

// A file or a link the system cannot open (no browser, no application for the file, no address):
// a toast tells the user so, in Chinese.
TEST(FileViewTest, WhatTheSystemCannotOpenIsTold)
{
    RecordingUrlLauncher launcher;
    launcher.accepts = false;
    // The card is gone when the lambda returns, so the toast has to outlive the card that caused
    // it.
    const auto click = [](const std::optional<QString>& url) {
        ChatFileView card(fileMessage(QStringLiteral("方案.pdf"), 1, url));
        card.resize(card.sizeHint());
        card.show();
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
    };
    const struct {
        const char* what;
        std::function<void()> open;
        QString told;
    } cases[] = {
        {"a PDF", [&] { click(QStringLiteral("http://127.0.0.1:18080/demo_media/plan_draft.pdf")); },
            QStringLiteral("无法打开文件：系统中没有能打开它的应用")},
        {"a file without an address", [&] { click(QString()); }, QStringLiteral("无法打开文件：文件地址无效")},
        {"a link", [] { SafeLink::open(QStringLiteral("https://example.cn/guide")); },
            QStringLiteral("无法打开链接：系统中没有可用的浏览器")},
    };
    for (const auto& c : cases) {
        Overlay::resetInstance();
        c.open();
        EXPECT_EQ(Overlay::instance().text(), c.told) << c.what;
    }
    Overlay::resetInstance();
}

} // namespace
