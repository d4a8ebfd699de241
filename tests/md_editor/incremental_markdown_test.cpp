// The growing answer document: kept blocks plus a relaid tail give the same document as a whole
// rendering, however the text grew.
#include "components/text_preview/incremental_markdown_document.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

const char* const kGrowingMarkdownTexts[] = {
    "# 标题\n\n第一段，**加粗**与`行内`。\n\n第二段\n接着一行\n\n---\n\n> 引用\n> 第二行\n\n> 另一段引用\n\n结尾",
    "* 一\n* 二\n\n* 松散的三\n\n1. 甲\n2. 乙\n\n10) 丙\n\n段落\n\n- [x] 完成\n- [ ] 未完\n\n后记",
    "前言\n\n```mermaid\ngraph TD;\n\nA-->B\n\n```\n\n中间\n\n~~~\n\n未闭合的代码\n\n仍在代码里",
    "| 列一 | 列二 |\n|---|---|\n| a | b |\n\n表后一段\n\n| x |\n|---|\n| y |\n\n| z |\n|---|",
    "段落\n\n    缩进代码\n\n    仍是代码\n\n标题\n===\n\n- 项\n\n  项的第二段\n\n末尾",
    "见[链接][a]与更多文字\n\n段落\n\n[a]: https://a.cn\n\n再一段",
};

QString wholeRendering(const QString& markdown)
{
    QTextDocument document;
    MarkdownDocumentBuilder::build(&document, markdown, MarkdownStyle());
    return document.toHtml();
}

} // namespace

TEST(IncrementalMarkdownDocument, GrowingTextGivesTheWholeRendering)
{
    for (const char* text : kGrowingMarkdownTexts) {
        const QString markdown = QString::fromUtf8(text);
        const QString whole = wholeRendering(markdown);
        // One character at a time, and in pieces of seven.
        for (const qsizetype step : {qsizetype(1), qsizetype(7)}) {
            QTextDocument document;
            IncrementalMarkdownDocument incremental(&document);
            for (qsizetype n = step; n < markdown.size() + step; n += step) {
                const QString prefix = markdown.first(std::min(n, markdown.size()));
                incremental.setMarkdown(prefix);
                ASSERT_EQ(document.toHtml().toStdString(), wholeRendering(prefix).toStdString())
                    << text << " @" << prefix.size();
            }
            EXPECT_EQ(document.toHtml().toStdString(), whole.toStdString());
        }
    }
}

TEST(IncrementalMarkdownDocument, KeepsClosedBlocksAndCountsCodeBlocks)
{
    QTextDocument document;
    std::vector<int> ordinals;
    IncrementalMarkdownDocument* self = nullptr;
    IncrementalMarkdownDocument incremental(&document, MarkdownStyle(),
        [&](QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style) {
            ordinals.push_back(self->codeBlockCount());
            MarkdownDocumentBuilder::defaultCodeBlock(cursor, language, code, style);
        });
    self = &incremental;

    const QString head = QStringLiteral("```svg\n<svg/>\n```\n\n正文\n\n");
    incremental.setMarkdown(head + "```js\nlet a");
    EXPECT_EQ(incremental.closedLength(), head.size());
    EXPECT_EQ(incremental.codeBlockCount(), 2);
    EXPECT_EQ(ordinals, (std::vector<int>{0, 1}));

    // Only the tail is written again: its code block keeps its ordinal.
    incremental.setMarkdown(head + "```js\nlet a = 1;\n```");
    EXPECT_EQ(ordinals, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(incremental.codeBlockCount(), 2);

    // A text that does not extend the closed blocks is laid out whole.
    incremental.setMarkdown(QStringLiteral("```js\nx\n```"));
    EXPECT_EQ(ordinals, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(incremental.codeBlockCount(), 1);
    EXPECT_EQ(document.toHtml(), wholeRendering(QStringLiteral("```js\nx\n```")));
}

TEST(IncrementalMarkdownDocument, OpenTailStartsAtMarginBlocks)
{
    struct TailRow {
        const char* text;
        qsizetype from;
        qsizetype tail; // -1: a link reference definition keeps every block open
    };
    const TailRow rows[] = {
        {"a\n\nb", 0, 3}, {"a\n\nb\n\nc", 3, 6}, {"a\nb", 0, 0},
        {"a\n\n  b", 0, 0}, // indented: may continue a list item or be code
        {"a\n\n- b", 0, 0}, // may continue a loose list
        {"a\n\n12) b\n\nc", 0, 10}, // ordered item kept with the list, then a paragraph
        {"```\na\n\nb\n```\n\nc", 0, 14}, // blank lines in fenced code are no border
        {"~~~~\n\n~~~\n\nb", 0, 0}, // a shorter run does not close the fence
        {"a\n\n[x]: https://a.cn", 0, -1}, {"a\n\n> - [x]: y", 0, -1},
        {"a\n\n- [x] done", 0, 0}, // a task item is no definition
    };
    for (const auto& row : rows) {
        const auto tail = markdown_blocks::openTailStart(QString::fromUtf8(row.text), row.from);
        EXPECT_EQ(tail.value_or(-1), row.tail) << row.text;
    }
}
