// The Markdown editor's controller and page, driven like a user would: typing, the toolbar, the
// table dialog, the difference view, read-only mode, links and screenshot paste.
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/editor/rich_text_editor.h"
#include "components/markdown_editor/editor/text_formats.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "components/markdown_editor/markdown_toolbar.h"
#include "components/markdown_editor/table_block/table_block_component.h"
#include "components/markdown_editor/table_block/table_edit_dialog.h"
#include "framework/overlay.h"
#include "framework/registry.h"

#include "await.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// Fixture for tests that share process-wide state: the Registry owns the controllers, the Overlay
// holds the last notice and the image uploader is static. Pages find or make their controller in
// the same Registry by tag, so a test can prepare one beforehand and let the page pick it up.
class MarkdownEditorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The uploader set by the paste test refers to a list local to that test, which is gone by
        // now. Clearing it keeps a later test from calling into it.
        MarkdownController::setImageUploader({});
        Registry::resetInstance();
        Overlay::resetInstance();
        // No event loop runs between tests, so objects handed to deleteLater would linger into the
        // next one. This comes after both resets because they may post such deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The Registry takes ownership. The returned pointer is borrowed and ends with the
    // controller's removal or with TearDown.
    MarkdownController* makeController(const QString& tag = QStringLiteral("notes"))
    {
        return Registry::instance().put(std::make_unique<MarkdownController>(tag), {.tag = tag});
    }

    // Collects what the content-change stream delivers.
    QStringList* collect(MarkdownController* controller)
    {
        // The listener keeps a bare pointer to this list while m_seen owns it, so call this once
        // per test: a second call frees the list the first listener still appends to.
        auto* seen = new QStringList;
        m_seen.reset(seen);
        controller->contentChangeStream().listen(controller, [seen](const QString& text) { seen->append(text); });
        return seen;
    }

    // Being a fixture member, it is destroyed only after TearDown has reset the Registry, so the
    // list outlives the controller that feeds it.
    std::unique_ptr<QStringList> m_seen;
};

TEST_F(MarkdownEditorTest, NewEditorHoldsAnEmptyDocument)
{
    auto* controller = makeController();
    // Each paragraph is written with two newlines behind it, so the one empty paragraph of a new
    // document gives just those two.
    EXPECT_EQ(controller->getMarkdown().toStdString(), "\n\n");
}

TEST_F(MarkdownEditorTest, ReportsChangesOnlyWhileEditable)
{
    auto* controller = makeController();
    int edits = 0;
    controller->onEditChange = [&edits] { ++edits; };
    auto* seen = collect(controller);

    controller->changeReadOnly(true);
    controller->loadMarkdown("# Title");
    controller->editorController()->updateSelection(2, 2);
    // Changes are reported by queued calls. Without delivering them here the list would be empty
    // in any case and the check would prove nothing.
    testing_support::deliverQueued();
    EXPECT_TRUE(seen->isEmpty());
    EXPECT_EQ(edits, 0);
    controller->insertMarkdown("x");
    EXPECT_EQ(edits, 1); // insertMarkdown calls it even while read-only

    controller->changeReadOnly(false);
    // Moving the caret is enough to have the current text reported; no edit is needed.
    controller->editorController()->updateSelection(1, 1);
    ASSERT_TRUE(waitUntil([&] { return !seen->isEmpty(); }));
    EXPECT_EQ(seen->last(), controller->getMarkdown());
}

// The first argument picks the kind of piece: -1 removed, 1 added, 0 plain Markdown. The last is a
// running number, and 0 starts a new view, which is why "old content" is gone afterwards. Each
// later piece goes in front of the earlier ones.
TEST_F(MarkdownEditorTest, DifferenceViewColoursAddedAndRemovedText)
{
    auto* controller = makeController(QStringLiteral("report"));
    controller->loadMarkdown("old content");
    // Pieces in list order: heading, added, removed; handed over last first.
    controller->insertTypeText(-1, "gone", 0);
    controller->insertTypeText(1, "new", 1);
    controller->insertTypeText(0, "# Head", 2);
    auto* document = controller->editorController()->textDocument();
    // Two blocks for three pieces: the heading has its own, while added and removed text run
    // together in one paragraph.
    ASSERT_EQ(document->blockCount(), 2);
    EXPECT_EQ(document->firstBlock().text(), "Head");
    EXPECT_EQ(document->lastBlock().text(), "newgone");

    QTextCursor cursor(document->lastBlock());
    // A cursor's charFormat describes the character before it, so +1 reads the "n" of "new". "new"
    // fills the offsets up to 3, so +4 below reads the "g" of "gone".
    cursor.setPosition(document->lastBlock().position() + 1);
    EXPECT_EQ(cursor.charFormat().background().color(), QColor::fromRgba(0xFF90F997));
    EXPECT_FALSE(cursor.charFormat().fontStrikeOut());
    cursor.setPosition(document->lastBlock().position() + 4);
    EXPECT_EQ(cursor.charFormat().background().color(), QColor::fromRgba(0xFFFF6464));
    EXPECT_TRUE(cursor.charFormat().fontStrikeOut());
    // The colours live only in the editor; the strikethrough is Markdown.
    EXPECT_EQ(controller->getMarkdown().toStdString(), "# Head\n\nnew~~gone~~\n\n");

    // Number 0 clears the view even though 7 is no known kind, and nothing is put in its place.
    controller->insertTypeText(7, "ignored", 0);
    EXPECT_EQ(controller->getMarkdown().toStdString(), "\n\n");
}

TEST_F(MarkdownEditorTest, InsertMarkdownPutsTheCaretBehindTheInsertion)
{
    auto* controller = makeController();
    controller->loadMarkdown("ab");
    controller->editorController()->updateSelection(1, 1);
    controller->insertMarkdown("**x**");
    EXPECT_EQ(controller->getMarkdown().toStdString(), "a**x**\n\nb\n\n");
    // Markup takes up no offsets: "a" is 0, "x" is 1, the paragraph end is 2, so 3 is the start of
    // "b", which the insertion moved into a paragraph of its own.
    EXPECT_EQ(controller->editorController()->extentOffset(), 3);

    controller->insertImage("https://h/p.png", 30, 40);
    // The caret stood at the start of "b": the image comes after an empty line.
    EXPECT_EQ(controller->getMarkdown().toStdString(),
        "a**x**\n\n\n\n![图片](https://h/p.png){width=30.0px height=40.0px}\n\n\nb\n\n");
}

// Unlike insertMarkdown, which splits the paragraph at the caret, insertMarkdownAfterParagraph
// leaves it whole. Caret 2 lies in the middle of the four characters of the first case, yet the
// answer follows all four.
TEST_F(MarkdownEditorTest, AnAnswerGoesInAsItsOwnBlocksAfterTheCaretsParagraph)
{
    const QString answer = QStringLiteral("# 结论\n\n```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```");
    const struct {
        const char* name;
        const char* document;
        int caret;
        const char* expected;
    } cases[] = {
        {"caret inside a paragraph", "前文内容\n\n后文", 2,
            "前文内容\n\n# 结论\n\n```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```\n\n后文\n\n"},
        // In the last paragraph an empty line closes the document after the answer.
        {"caret at the end", "## 前文", 2,
            "## 前文\n\n# 结论\n\n```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```\n\n\n\n"},
        {"empty document", "", 0, "# 结论\n\n```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```\n\n\n\n"},
    };
    for (const auto& item : cases) {
        auto* controller = makeController();
        controller->loadMarkdown(QString::fromUtf8(item.document));
        // Offsets count the document's text, not its Markdown: in "## 前文" offset 2 is the end of
        // the heading, as the marks are not part of it.
        controller->editorController()->updateSelection(item.caret, item.caret);
        controller->insertMarkdownAfterParagraph(answer);
        EXPECT_EQ(controller->getMarkdown().toStdString(), item.expected) << item.name;
    }
}

TEST_F(MarkdownEditorTest, PageTypesFormatsAndUndoes)
{
    MarkdownPage page(QStringLiteral("notes"));
    page.resize(600, 400);
    page.show();
    auto* controller = page.controller();
    QTest::keyClicks(page.editor(), "hello");
    EXPECT_EQ(controller->getMarkdown().toStdString(), "hello\n\n");

    // Selects all five letters, so the bold button formats existing text rather than what is typed
    // next.
    controller->editorController()->updateSelection(0, 5);
    page.toolbar()->button(QStringLiteral("粗体"))->click();
    EXPECT_EQ(controller->getMarkdown().toStdString(), "**hello**\n\n");
    EXPECT_TRUE(page.toolbar()->button(QStringLiteral("粗体"))->isChecked());

    // One undo takes back the bold but not the typing, so formatting has to be an undo step of its
    // own.
    page.toolbar()->button(QStringLiteral("撤销"))->click();
    EXPECT_EQ(controller->getMarkdown().toStdString(), "hello\n\n");
    page.toolbar()->button(QStringLiteral("重做"))->click();
    EXPECT_EQ(controller->getMarkdown().toStdString(), "**hello**\n\n");
}

// Clicks the first table embed of the page's editor.
void clickTable(MarkdownPage& page)
{
    auto* document = page.editor()->document();
    for (auto block = document->begin(); block.isValid(); block = block.next()) {
        if (!TextFormats::holdsEmbed(block))
            continue;
        // The rectangle is in document coordinates, which match the viewport only while the editor
        // is not scrolled. Tests using this keep the table near the top of a short document.
        const auto rect = document->documentLayout()->blockBoundingRect(block);
        QTest::mouseClick(page.editor()->viewport(), Qt::LeftButton, {}, rect.center().toPoint());
        return;
    }
    // FAIL leaves only this function; the calling test goes on, so it checks the table itself
    // before using it.
    FAIL() << "no table";
}

// Searches all descendants, not just direct children, and gives null when no button has the text.
QPushButton* pushButton(QWidget* parent, const char* text)
{
    for (auto* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(text))
            return button;
    }
    return nullptr;
}

// The first tool button of the dialog with the tooltip.
QToolButton* toolButton(QWidget* parent, const char* tip)
{
    for (auto* button : parent->findChildren<QToolButton*>()) {
        if (button->toolTip() == QString::fromUtf8(tip))
            return button;
    }
    return nullptr;
}

TEST_F(MarkdownEditorTest, TableDialogWritesOnlyOnSave)
{
    MarkdownPage page(QStringLiteral("notes"));
    page.resize(600, 400);
    page.show();
    auto* controller = page.controller();
    page.toolbar()->button(QStringLiteral("插入表格"))->click();
    const std::string empty = "\n\n|  |  |\n| --- | --- |\n|  |  |\n\n\n\n\n";
    ASSERT_EQ(controller->getMarkdown().toStdString(), empty);

    // Typing and closing without "保存" changes nothing.
    clickTable(page);
    // Tables are looked up by document offset. The new document's empty paragraph takes offset 0,
    // so the inserted table stands at 1.
    auto* table = controller->tableBlock(1);
    ASSERT_TRUE(table && table->isEditing());
    auto* dialog = table->dialog();
    QTest::keyClicks(dialog->cell(0, 0), "a");
    for (const char* tip : {"删除行", "删除列", "删除行", "删除列"}) // the last row and column stay
        QTest::mouseClick(toolButton(dialog, tip), Qt::LeftButton);
    // The 2x2 table shrinks to one row, then to one column; the second pair of clicks finds only
    // one of each and leaves it. The typed "a" went with the deleted cells.
    EXPECT_EQ(dialog->rows(), (std::vector<std::vector<QString>>{{""}}));
    dialog->reject();
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(controller->getMarkdown().toStdString(), empty);
    // The dialog worked on its own copy of the cells, so rejecting it leaves the block at 2x2.
    EXPECT_EQ(table->cells(), (std::vector<std::vector<QString>>{{"", ""}, {"", ""}}));

    // Editing, adding a column and saving writes every row with one more cell.
    clickTable(page);
    table = controller->tableBlock(1);
    dialog = table->dialog();
    QTest::keyClicks(dialog->cell(0, 0), "h1");
    QTest::keyClicks(dialog->cell(1, 1), "v");
    QTest::mouseClick(pushButton(dialog, "添加列"), Qt::LeftButton);
    EXPECT_EQ(controller->getMarkdown().toStdString(), empty); // nothing before "保存"
    QTest::mouseClick(pushButton(dialog, "保存"), Qt::LeftButton);
    EXPECT_EQ(controller->getMarkdown().toStdString(), "\n\n| h1 |  |  |\n| --- | --- | --- |\n|  | v |  |\n\n\n\n\n");
    // Saving is one undo step.
    controller->editorController()->undo();
    EXPECT_EQ(controller->getMarkdown().toStdString(), empty);
}

TEST_F(MarkdownEditorTest, ReadOnlyHidesTheToolbarAndTheTableDialog)
{
    MarkdownPage page(QStringLiteral("fileCardPreview"));
    page.resize(600, 400);
    page.show();
    auto* controller = page.controller();
    // The table opens the document, so it is found at offset 0 below. Its last row is one cell
    // short of the header.
    controller->loadMarkdown("| a | b |\n| --- | --- |\n| c |");
    controller->changeReadOnly(true);
    EXPECT_FALSE(page.toolbar()->isVisible());
    EXPECT_TRUE(page.editor()->isReadOnly());
    clickTable(page);
    auto* table = controller->tableBlock(0);
    // Makes sure the block exists, so that the missing dialog comes from read-only mode and not
    // from a click that had no table to hit.
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(table->dialog(), nullptr);
    controller->changeReadOnly(false);
    EXPECT_TRUE(page.toolbar()->isVisible());
}

// A page makes a controller only if its tag has none, and its destructor removes only one it made.
// The inner scopes end each page before the Registry is asked again.
TEST_F(MarkdownEditorTest, PageRemovesTheControllerItMade)
{
    {
        MarkdownPage page(QStringLiteral("listAIEditPreview"));
        EXPECT_TRUE(Registry::instance().isRegistered<MarkdownController>(QStringLiteral("listAIEditPreview")));
    }
    EXPECT_FALSE(Registry::instance().isRegistered<MarkdownController>(QStringLiteral("listAIEditPreview")));
    auto* own = makeController(QStringLiteral("report"));
    {
        MarkdownPage page(QStringLiteral("report"));
        EXPECT_EQ(page.controller(), own);
    }
    EXPECT_TRUE(Registry::instance().isRegistered<MarkdownController>(QStringLiteral("report")));
}

// Stands in for the desktop's URL opening. QDesktopServices calls the slot by its name, so it
// needs Q_OBJECT and the moc include at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(MarkdownEditorTest, LinksOpenOnlyWithWebAndMailSchemes)
{
    UrlCatcher catcher;
    // The schemes to be refused are caught as well: a link wrongly let through then shows up in
    // the list instead of starting a program.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    auto* controller = makeController();
    for (const char* url : {"https://a.cn/x", "http://b.cn", "mailto:a@b.cn", "file:///etc/passwd",
             "javascript:alert(1)", "ftp://h/f", "", "not a url",
             "mailto:a@b.cn?Subject=%E4%BD%A0&attach=/home/u/.ssh/id_rsa&cc=x@y.cn&body=hi%20there&to=c@d.cn",
             "mailto:?attach=/etc/passwd"})
        controller->linkUrl(url);
    // URL handlers are process-wide and must not stay registered for later tests.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Four of the ten links open, in call order. In the long mailto, "Subject" is matched
    // regardless of case and written in lower case, "attach" and "cc" are dropped, and subject,
    // body and to keep their encoding. The mailto with nothing but an attachment is not opened at
    // all.
    EXPECT_EQ(catcher.opened,
        (QList<QUrl>{QUrl("https://a.cn/x"), QUrl("http://b.cn"), QUrl("mailto:a@b.cn"),
            QUrl("mailto:a@b.cn?subject=%E4%BD%A0&body=hi%20there&to=c@d.cn")}));
    EXPECT_EQ(Overlay::instance().text(), "不支持打开该链接"); // a refused link says so
}

TEST_F(MarkdownEditorTest, PastedScreenshotIsSavedPrivatelyUploadedAndInserted)
{
    QStringList uploaded;
    // Records the path of the saved file and answers with a fixed address, so no network is
    // needed.
    MarkdownController::setImageUploader([&uploaded](const QString& path) -> QCoro::Task<QString> {
        uploaded.append(path);
        co_return QStringLiteral("https://files/shot.png");
    });
    MarkdownPage page(QStringLiteral("notes"));
    page.resize(600, 400);
    page.show();
    // The uneven size shows up again as width 12.0 and height 7.0 in the inserted Markdown, so
    // swapped sides would be noticed.
    QImage shot(12, 7, QImage::Format_RGB32);
    shot.fill(Qt::red);
    QApplication::clipboard()->setImage(shot);

    // Without focus, nothing happens.
    page.editor()->clearFocus();
    // keyClick delivers the key straight to the widget, focused or not, so the editor itself has
    // to check for focus.
    QTest::keyClick(page.editor(), Qt::Key_V, Qt::ControlModifier);
    testing_support::deliverQueued();
    EXPECT_TRUE(uploaded.isEmpty());

    page.activateWindow();
    page.editor()->setFocus();
    // Window activation may arrive late; pasting before the focus is there would be ignored as
    // above.
    ASSERT_TRUE(waitUntil([&] { return page.editor()->hasFocus(); }));
    QTest::keyClick(page.editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return page.controller()->getMarkdown().contains("shot.png"); }));
    ASSERT_EQ(uploaded.size(), 1);
    const QFileInfo file(uploaded.first());
    EXPECT_EQ(file.absolutePath(), QDir(MarkdownController::screenshotFolder()).absolutePath());
    EXPECT_TRUE(file.fileName().startsWith("截图_notes_"));
    EXPECT_TRUE(page.controller()->getMarkdown().contains("{width=12.0px height=7.0px}"));
    // Checks the folder, not the file: neither its group nor others may read it.
    EXPECT_EQ(QFile(file.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());

    // A second paste gets a file of its own.
    QTest::keyClick(page.editor(), Qt::Key_V, Qt::ControlModifier);
    // The clipboard still holds the same picture, so the two paths can differ only by how the
    // files are named.
    ASSERT_TRUE(waitUntil([&] { return uploaded.size() == 2; }));
    EXPECT_NE(uploaded[0], uploaded[1]);
}

} // namespace

#include "markdown_controller_test.moc"
