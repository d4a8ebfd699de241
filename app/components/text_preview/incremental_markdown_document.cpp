/*
 * Keeps a QTextDocument in step with a growing Markdown text while laying out only its end again.
 * Both setMarkdown() and append() update the text and finish in layOutTail(), which finds where
 * the last open block starts, removes the old tail, renders what has become closed and then the
 * new tail. The m_closed fields are a snapshot taken right after the closed part; dropTail()
 * returns document and counters to it, so they must be saved before the open tail is rendered.
 */
#include "components/text_preview/incremental_markdown_document.h"

#include <QTextCursor>
#include <QTextDocument>
#include <utility>

namespace {

// Length 0 stands for no fence, both as the result of a scan and as the state between two fences.
struct MarkdownFence {
    QChar mark;
    qsizetype length = 0;
};

qsizetype leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

bool isBlankLine(QStringView line)
{
    return line.trimmed().isEmpty();
}

// The run of fence marks a line starts with (after at most three spaces); length 0 when none.
MarkdownFence fenceRun(QStringView line)
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent >= line.size() || (line[indent] != u'`' && line[indent] != u'~'))
        return {};
    const QChar mark = line[indent];
    qsizetype end = indent;
    while (end < line.size() && line[end] == mark)
        ++end;
    if (end - indent < 3)
        return {};
    return MarkdownFence{mark, end - indent};
}

// Writes `fence` only on success, so a caller may ignore the result and look at the fence's length
// instead.
bool opensFence(QStringView line, MarkdownFence& fence)
{
    const MarkdownFence run = fenceRun(line);
    if (run.length == 0)
        return false;
    // A backtick fence's info text holds no backtick.
    if (run.mark == u'`' && line.sliced(leadingSpaces(line) + run.length).contains(u'`'))
        return false;
    fence = run;
    return true;
}

// The closing run needs the same mark, at least the opening length, and only white space after it:
// a block opened with four backticks is not closed by three.
bool closesFence(QStringView line, const MarkdownFence& fence)
{
    const MarkdownFence run = fenceRun(line);
    return run.length > 0 && run.mark == fence.mark && run.length >= fence.length
        && isBlankLine(line.sliced(leadingSpaces(line) + run.length));
}

// The length of a list marker ("-", "+", "*", "1." or "1)" and a space or the line's end) at the
// start of `line`, or 0.
qsizetype listMarkerLength(QStringView line)
{
    qsizetype n = 0;
    if (!line.isEmpty() && (line[0] == u'-' || line[0] == u'+' || line[0] == u'*')) {
        n = 1;
    } else {
        // At most nine digits count as a number. "12. x" gives 3 and "12.x" gives 0, as a space, a
        // tab or the line's end must follow the marker.
        while (n < line.size() && n < 9 && line[n].isDigit())
            ++n;
        if (n == 0 || n >= line.size() || (line[n] != u'.' && line[n] != u')'))
            return 0;
        ++n;
    }
    return n == line.size() || line[n] == u' ' || line[n] == u'\t' ? n : 0;
}

// A line that may define a link reference, in any container: "[label]:" after quote marks, list
// markers and white space. Cautious: some lines that are no definition count too.
bool mayDefineLinkReference(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t' || line[i] == u'>'))
        ++i;
    line = line.sliced(i);
    line = line.sliced(listMarkerLength(line)).trimmed();
    const qsizetype close = line.indexOf(QStringLiteral("]:"));
    // For "> - [a]: /u" the quote mark, the list marker and the spaces are stripped, leaving "[a]:
    // /u" with "]:" at index 2. An empty label has it at index 1 and is refused.
    return line.startsWith(u'[') && close > 1;
}

} // namespace

// Walks the lines once and keeps the latest one that can start a block. For "a", a blank line, "b"
// and "c", that is "a\n\nb\nc", the result is 3: "b" follows a blank line, "c" does not.
std::optional<qsizetype> markdown_blocks::openTailStart(QStringView text, qsizetype from)
{
    qsizetype tail = from;
    // Starting without a fence is right for a later scan too, since the tail only moves to lines
    // outside a fence.
    MarkdownFence fence; // the open fence; length 0 outside one
    bool afterBlank = false;
    for (qsizetype start = from; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        // Inside a fence a line can only close it. Blank lines in code do not touch afterBlank, so
        // code is not cut into blocks.
        if (fence.length > 0) {
            if (closesFence(line, fence))
                fence = {};
        } else {
            const bool blank = isBlankLine(line);
            if (!blank && mayDefineLinkReference(line))
                return std::nullopt;
            // An indented line after a blank one may belong to the list item before it, and a list
            // item may continue its list, so neither closes what comes before.
            if (!blank && afterBlank && line[0] != u' ' && line[0] != u'\t' && listMarkerLength(line) == 0)
                tail = start;
            opensFence(line, fence);
            afterBlank = blank;
        }
        start = end + 1;
    }
    return tail;
}

IncrementalMarkdownDocument::IncrementalMarkdownDocument(
    QTextDocument* document, MarkdownStyle style, MarkdownDocumentBuilder::CodeBlockBuilder codeBlock)
    : m_document(document)
    , m_style(std::move(style))
    , m_codeBlock(codeBlock ? std::move(codeBlock) : MarkdownDocumentBuilder::defaultCodeBlock)
{
    m_document->setUndoRedoEnabled(false);
}

// Leaves m_markdown and m_shown alone, because layOutTail() calls this while it is laying out the
// current text.
void IncrementalMarkdownDocument::reset()
{
    m_document->clear();
    m_closedLength = 0;
    m_closedPosition = 0;
    m_closedFresh = true;
    m_closedCodeBlocks = 0;
    m_fresh = true;
    m_codeBlocks = 0;
}

void IncrementalMarkdownDocument::dropTail()
{
    if (m_closedLength == 0) {
        m_document->clear();
    } else {
        QTextCursor cursor(m_document);
        cursor.setPosition(m_closedPosition);
        // The selection starts at the end of the last closed block, so the break before the tail
        // goes too and that block becomes the last one again.
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Joining the tail's first block may have given the last kept block the tail's formats.
        cursor.setBlockFormat(m_closedBlockFormat);
        cursor.setBlockCharFormat(m_closedCharFormat);
    }
    // The next render has to start with the flag and the count that the closed part ended with.
    m_fresh = m_closedFresh;
    m_codeBlocks = m_closedCodeBlocks;
}

void IncrementalMarkdownDocument::render(const QString& markdown)
{
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    MarkdownDocumentBuilder::InlineCodeBuilder inlineCode;
    // The wrapper is made only for a builder that was set; an empty one tells the renderer to
    // write code spans as ordinary formatted text.
    if (m_inlineCode)
        inlineCode = [this](QTextCursor& at, const QString& code, const QTextCharFormat& format) {
            m_inlineCode(at, code, format);
            ++m_codeBlocks;
        };
    m_fresh = MarkdownDocumentBuilder::append(
        cursor, m_fresh, markdown, m_style,
        [this](QTextCursor& at, const QString& language, const QString& code, const MarkdownStyle& style) {
            m_codeBlock(at, language, code, style);
            ++m_codeBlocks;
        },
        inlineCode);
}

void IncrementalMarkdownDocument::setMarkdown(const QString& markdown)
{
    // m_shown tells an empty text already shown from no text at all, so a first empty text is
    // still laid out.
    if (m_shown && markdown == m_markdown)
        return;
    // Compared before m_markdown is replaced. Only the closed part has to match: a change within
    // the open tail keeps the closed blocks, since the tail is laid out again anyway.
    const bool extendsClosed
        = m_shown && QStringView(markdown).startsWith(QStringView(m_markdown).first(m_closedLength));
    m_shown = true;
    m_markdown = markdown;
    if (!extendsClosed)
        reset();
    layOutTail();
}

void IncrementalMarkdownDocument::append(QStringView piece)
{
    if (piece.isEmpty() && m_shown)
        return;
    m_shown = true;
    m_markdown += piece;
    layOutTail();
}

void IncrementalMarkdownDocument::layOutTail()
{
    const QString& markdown = m_markdown;
    auto tail = markdown_blocks::openTailStart(markdown, m_closedLength);
    if (!tail) {
        // A definition may change blocks already closed, so the whole text becomes the open tail
        // and nothing is kept.
        reset();
        tail = 0;
    }
    // Taken before the closed position moves on below, so that it also covers blocks that become
    // closed in this pass.
    m_relaidFrom = m_closedLength == 0 ? 0 : m_closedPosition;
    dropTail();
    // One change for the document's layout, which lays out the new blocks once.
    QTextCursor change(m_document);
    change.beginEditBlock();
    // Newly closed text is rendered on its own so that the snapshot can be taken at its end. With
    // 3 characters closed and "a\n\nb\n\nc", the tail starts at 6: "b\n\n" is rendered and closed,
    // then "c" follows as the open tail.
    if (*tail > m_closedLength) {
        render(markdown.sliced(m_closedLength, *tail - m_closedLength));
        QTextCursor end(m_document);
        end.movePosition(QTextCursor::End);
        m_closedLength = *tail;
        m_closedPosition = end.position();
        m_closedBlockFormat = end.blockFormat();
        m_closedCharFormat = end.blockCharFormat();
        m_closedFresh = m_fresh;
        m_closedCodeBlocks = m_codeBlocks;
    }
    render(markdown.sliced(m_closedLength));
    change.endEditBlock();
}
