// Renders Markdown (CommonMark with tables, strikethrough and task lists, split into blocks by
// md4c) into a QTextDocument for reading: headings, lists, quotes, code, tables with borders and
// bold header cells, links as anchors. Fenced code goes to a builder the caller may replace.
#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

struct MarkdownStyle {
    QString fontFamily = QStringLiteral("SimSun");
    qreal lineHeightPercent = 150;
    // None (an invalid colour): the text takes the view's own text colour, which follows the theme
    // as the view's ground does.
    QColor text = QColor(0x33, 0x33, 0x33);
    // Code's ground and its text (blocks and inline spans), a pair whatever the body's colours.
    QColor codeBackground = QColor(0xF2, 0xF3, 0xF5);
    QColor codeText = QColor(0x33, 0x33, 0x33);
    QColor border = QColor(0xD0, 0xD0, 0xD0);
    QColor link = QColor(0x1E, 0x6F, 0xD9);
};

class MarkdownDocumentBuilder {
public:
    // Writes one fenced or indented code block at the cursor (which stands in a fresh block).
    using CodeBlockBuilder = std::function<void(
        QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style)>;

    // Writes one inline code span at the cursor, in the paragraph's `format`; none: monospace text.
    using InlineCodeBuilder
        = std::function<void(QTextCursor& cursor, const QString& code, const QTextCharFormat& format)>;

    // Replaces `document`'s content by the rendering of `markdown`.
    static void build(QTextDocument* document, const QString& markdown, const MarkdownStyle& style,
        const CodeBlockBuilder& codeBlock = {}, const InlineCodeBuilder& inlineCode = {});
    // Renders `markdown` at `cursor`, the end of a document, and leaves the cursor at the new end.
    // `fresh`: the cursor's block is empty and takes the first block (a new document, or the block
    // after a table). Returns the same for the block the rendering ends in.
    static bool append(QTextCursor& cursor, bool fresh, const QString& markdown, const MarkdownStyle& style,
        const CodeBlockBuilder& codeBlock = {}, const InlineCodeBuilder& inlineCode = {});
    static void defaultCodeBlock(
        QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style);
    // Writes `code` a block a line, in `block` and `text`; the first line takes the cursor's block.
    static void insertCodeLines(
        QTextCursor& cursor, const QTextBlockFormat& block, const QTextCharFormat& text, const QString& code);
};
