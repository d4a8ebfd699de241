// The editor kit: delta changes applied to the rich-text document and read back as Markdown.
#include "components/markdown_editor/dialect/delta_to_markdown.h"
#include "components/markdown_editor/dialect/markdown_to_delta.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/editor/rich_text_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString markdownOf(const EditorController& editor)
{
    return DeltaToMarkdown::convertFromDocument(editor.document());
}

// Replaces the whole content through the dialect's reader, so "abcd" becomes a line of four
// characters plus its closing break.
void load(EditorController& editor, const char* markdown)
{
    editor.setContent(MarkdownToDelta::convert(QString::fromUtf8(markdown)));
}

TEST(EditorKit, DocumentsSurviveTheRichTextDocument)
{
    const char* texts[] = {
        "\n\n",
        "# Heading\n\n## Second **bold** and _it_\n\n",
        "plain _italic_ **bold** ~~gone~~ `code` [link](https://x.cn/a?b=1)\n\n",
        "* one\n* two\n\n1. first\n  1. inner\n2. second\n\n- [X] done\n- [ ] open\n\n",
        "> quoted **text**\n> again\n\n",
        "```\nint a = 1;\n  indented\n```\n\n",
        "before\n\n| a | b |\n| --- | --- |\n| c | d |\n\n\nafter\n\n",
        "![图片](https://h/i.png){width=320.5px height=200.0px}\n\n\n",
    };
    for (const char* text : texts) {
        // A fresh editor for each text keeps formats of the previous one from leaking in.
        EditorController editor;
        load(editor, text);
        EXPECT_EQ(markdownOf(editor).toStdString(), std::string(text));
        // Equal Markdown could hide a stray or missing position, which would shift later edits, so
        // the length is checked too.
        EXPECT_EQ(editor.length(), MarkdownToDelta::convertToDocument(QString::fromUtf8(text)).length()) << text;
    }
}

TEST(EditorKit, ChangesApplyAtTheirOffsets)
{
    EditorController editor;
    // Offsets after the first change: a 0, b 1, break 2, embed 3, break 4, c 5, d 6, break 7.
    load(editor, "abcd");
    // A table at offset 2: the line splits around the embed line.
    editor.compose(Delta()
                       .retain(2)
                       .insert(QStringLiteral("\n"))
                       .insert(DocumentEmbed::table({{"", ""}, {"", ""}}))
                       .insert(QStringLiteral("\n")),
        EditorController::ChangeSource::Local);
    EXPECT_EQ(markdownOf(editor), "ab\n\n|  |  |\n| --- | --- |\n|  |  |\n\n\ncd\n\n");
    // Replacing the embed (offset 3) keeps the lines around it.
    editor.compose(
        Delta().retain(3).remove(1).insert(DocumentEmbed::table({{"x"}})), EditorController::ChangeSource::Local);
    // An embed counts as one position, so remove(1) takes the whole table and leaves both breaks.
    EXPECT_EQ(markdownOf(editor), "ab\n\n| x |\n| --- |\n\n\ncd\n\n");
    // Each compose is one undo step, even when it both removes and inserts.
    editor.undo();
    EXPECT_EQ(markdownOf(editor), "ab\n\n|  |  |\n| --- | --- |\n|  |  |\n\n\ncd\n\n");
    editor.undo();
    EXPECT_EQ(markdownOf(editor), "abcd\n\n");
    EXPECT_FALSE(editor.canUndo()); // loading is not in the history
}

TEST(EditorKit, InsertedLineBreaksEndTheirLineWithTheirAttributes)
{
    EditorController editor;
    load(editor, "* tail");
    // The new break ends the line before it, so heading 1 goes to "T" and "tail" keeps its bullet.
    // Qt's insertBlock works the other way, giving its format to the block after the break.
    editor.compose(Delta().insert(QStringLiteral("T")).insert(QStringLiteral("\n"), {{"heading", 1}}),
        EditorController::ChangeSource::Local);
    EXPECT_EQ(markdownOf(editor), "# T\n\n* tail\n\n");
}

TEST(EditorKit, FormattingSelectionSetsAndRemovesInlineAndLineKeys)
{
    EditorController editor;
    load(editor, "one two");
    // Offsets 4 to 7 cover "two"; the line's break at 7 lies outside.
    editor.updateSelection(4, 7);
    editor.formatSelection({{"b", true}});
    EXPECT_EQ(markdownOf(editor), "one **two**\n\n");
    // A line key reaches the break of the touched line although the selection stops before it.
    editor.formatSelection({{"heading", 2}});
    EXPECT_EQ(markdownOf(editor), "## one **two**\n\n");
    EXPECT_EQ(editor.selectionStyle(), DeltaAttributes({{"b", true}, {"heading", 2}}));
    // A null value removes its key.
    editor.formatSelection({{"b", nullptr}, {"heading", nullptr}});
    EXPECT_EQ(markdownOf(editor), "one two\n\n");
}

TEST(EditorKit, ReportsChangesOncePerTurn)
{
    EditorController editor;
    QSignalSpy changed(&editor, &EditorController::changed);
    load(editor, "abc");
    editor.updateSelection(1, 1);
    editor.updateSelection(2, 2);
    // Nothing is emitted during the calls themselves; the load and both selection moves are
    // gathered into one signal sent from the event loop, which wait() runs.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.count(), 1);
}

TEST(EditorView, TypingFollowsTheCaretAndPasteReadsMarkdown)
{
    // Declared before the view, which holds a pointer to it, so the view is destroyed first.
    EditorController editor;
    load(editor, "**bold**");
    RichTextEditor view(&editor);
    view.resize(400, 300);
    view.show();
    // The caret sits after the last bold character, and typed text takes on that character's
    // style.
    editor.updateSelection(4, 4);
    QTest::keyClicks(&view, "ER");
    EXPECT_EQ(markdownOf(editor), "**boldER**\n\n");
    EXPECT_EQ(editor.extentOffset(), 6);

    // Pasting makes "- item" a bullet, though the dialect's reader alone keeps a dash line as
    // text.
    QApplication::clipboard()->setText("word\n- item");
    editor.updateSelection(0, 0);
    view.paste();
    EXPECT_EQ(markdownOf(editor), "word\n\n* item\n\n**boldER**\n\n");
    // "word" and "item" with their breaks take 5 positions each, so the caret lands at 10, before
    // the bold line.
    EXPECT_EQ(editor.extentOffset(), 10);

    // Copy gives Markdown text: the selected operations with a line break appended.
    editor.updateSelection(0, 10);
    // The appended break reads as an empty paragraph, hence the two extra line breaks at the end.
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "word\n\n* item\n\n\n\n");
}

TEST(EditorView, TextTypedBesideAnEmbedGetsItsOwnLine)
{
    EditorController editor;
    load(editor, "| a |\n| --- |");
    RichTextEditor view(&editor);
    view.show();
    // The embed is at 0 and its break at 1, so the caret is on the table's own line. Typing there
    // must start a new line, as the table's line holds nothing else.
    editor.updateSelection(1, 1);
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(markdownOf(editor), "| a |\n| --- |\n\n\nx\n\n");
}

} // namespace
