// A Markdown document that grows as a streamed answer does. The text is cut into top-level blocks
// where a blank line is followed by a line that starts at the margin (outside fenced code, never
// before a list item, which may continue a list); every block but the last is closed and stays laid
// out, and a longer text re-lays only the open tail. Any other change lays the whole text again,
// and so does every text holding a link reference definition (it may change earlier blocks).
// The result is always the document MarkdownDocumentBuilder::build gives for the whole text.
#pragma once

#include "components/text_preview/markdown_document_builder.h"

#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <optional>
#include <utility>

class QTextDocument;

namespace markdown_blocks {

// Where the open tail of `text` starts, looking for block starts from `from` (0 or a block start
// found before; the text before it is not read). Nullopt when the text from `from` holds a link
// reference definition: then no block may be kept apart.
std::optional<qsizetype> openTailStart(QStringView text, qsizetype from);

} // namespace markdown_blocks

class IncrementalMarkdownDocument {
public:
    // `document` stays the caller's; its undo stack is switched off.
    IncrementalMarkdownDocument(
        QTextDocument* document, MarkdownStyle style = {}, MarkdownDocumentBuilder::CodeBlockBuilder codeBlock = {});

    // Inline code spans go to `inlineCode` and are counted with the code blocks (set before the
    // first text).
    void setInlineCodeBuilder(MarkdownDocumentBuilder::InlineCodeBuilder inlineCode)
    {
        m_inlineCode = std::move(inlineCode);
    }
    // Shows `markdown`; an unchanged text lays out nothing.
    void setMarkdown(const QString& markdown);
    // Shows the text followed by `piece`, without reading the text again.
    void append(QStringView piece);
    const QString& markdown() const { return m_markdown; }
    // Code blocks (and inline code spans given to a builder) written so far: while a builder runs,
    // the number before its element; afterwards, the document's.
    int codeBlockCount() const { return m_codeBlocks; }
    // Characters of the text in closed blocks (laid out once; the tail after them is relaid).
    qsizetype closedLength() const { return m_closedLength; }
    // The document position from which the last change was laid out (before it, nothing changed).
    int relaidFrom() const { return m_relaidFrom; }

private:
    void reset();
    // Lays out m_markdown after the closed blocks kept.
    void layOutTail();
    // Drops the layout of the open tail: the document ends with the closed blocks again.
    void dropTail();
    void render(const QString& markdown);

    QTextDocument* m_document;
    MarkdownStyle m_style;
    MarkdownDocumentBuilder::CodeBlockBuilder m_codeBlock;
    MarkdownDocumentBuilder::InlineCodeBuilder m_inlineCode;
    QString m_markdown;
    bool m_shown = false;
    qsizetype m_closedLength = 0;
    int m_closedPosition = 0;
    int m_relaidFrom = 0;
    QTextBlockFormat m_closedBlockFormat; // of the last kept block
    QTextCharFormat m_closedCharFormat;
    bool m_closedFresh = true;
    int m_closedCodeBlocks = 0;
    bool m_fresh = true;
    int m_codeBlocks = 0;
};
