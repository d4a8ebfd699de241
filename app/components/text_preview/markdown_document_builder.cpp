/*
 * Writes Markdown into a QTextDocument by running the md4c parser and turning its callbacks into
 * edits at a text cursor. The Renderer tracks where the parser is: a stack of character formats, a
 * stack of lists, the quote depth, and a flag for an empty block waiting to be used. Ordinary text
 * is inserted as it arrives, while code is collected and handed to a builder when its block ends.
 * The flag goes into append() and comes back out, so a document can be written in several calls as
 * long as each passes on the last result.
 */
#include "components/text_preview/markdown_document_builder.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <md4c.h>
#include <vector>

namespace {

// Point sizes of heading levels 1 to 6, read at level - 1.
constexpr qreal kHeadingSizes[] = {22, 19, 17, 15, 14, 13};
constexpr qreal kBodySize = 14;
constexpr int kQuoteIndent = 20;

QString attributeText(const MD_ATTRIBUTE& attribute)
{
    // md4c does not end its strings with a zero, so the length has to come from the attribute.
    return QString::fromUtf8(attribute.text, qsizetype(attribute.size));
}

// Serves one append() call. It holds the caller's cursor and style by reference, so the caller's
// cursor is the one that moves.
class Renderer {
public:
    Renderer(QTextCursor& cursor, bool fresh, const MarkdownStyle& style,
        const MarkdownDocumentBuilder::CodeBlockBuilder& code,
        const MarkdownDocumentBuilder::InlineCodeBuilder& inlineCode)
        : m_cursor(cursor)
        , m_style(style)
        , m_codeBlock(code ? code : MarkdownDocumentBuilder::defaultCodeBlock)
        , m_inlineCodeBuilder(inlineCode)
    {
        // The base format is the bottom of the stack, and popFormat() keeps it there. An invalid
        // text colour sets no foreground, which leaves the colour to whoever draws the document.
        QTextCharFormat base;
        base.setFontFamilies({style.fontFamily});
        base.setFontPointSize(kBodySize);
        if (style.text.isValid())
            base.setForeground(style.text);
        m_formats.push_back(base);
        m_fresh = fresh;
    }

    bool fresh() const { return m_fresh; }

    void run(const QString& markdown)
    {
        // md4c hands out pointers into this buffer, so it has to live until the parse is done.
        const auto utf8 = markdown.toUtf8();
        MD_PARSER parser{};
        parser.abi_version = 0;
        // The GitHub dialect adds tables, task lists, strikethrough and bare links; raw HTML is
        // switched off and arrives as ordinary text.
        parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
        // The parser takes plain C function pointers, so the lambdas capture nothing and get the
        // renderer back from the user data. A result other than 0 would stop the parse.
        parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
            return static_cast<Renderer*>(self)->enterBlock(type, detail);
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
            return static_cast<Renderer*>(self)->leaveBlock(type, detail);
        };
        parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
            return static_cast<Renderer*>(self)->enterSpan(type, detail);
        };
        parser.leave_span = [](MD_SPANTYPE type, void*, void* self) {
            static_cast<Renderer*>(self)->leaveSpan(type);
            return 0;
        };
        parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
            return static_cast<Renderer*>(self)->text(type, QString::fromUtf8(text, qsizetype(size)));
        };
        md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, this);
    }

private:
    struct ListState {
        QTextListFormat format;
        // Null until the first item, because a QTextList is created from a block that already
        // exists.
        QTextList* list = nullptr;
    };

    // md4c may leave a span it never entered (an autolink next to a strikethrough: "http://.n~~x~~ x"):
    // the base format always stays.
    void popFormat()
    {
        if (m_formats.size() > 1)
            m_formats.pop_back();
    }

    void leaveSpan(MD_SPANTYPE type)
    {
        // The flag is set only when there is an inline builder; without one the code has already
        // been inserted by text() and only its format is left to pop.
        if (type == MD_SPAN_CODE && m_inInlineCode) {
            m_inInlineCode = false;
            if (m_fresh)
                openBlock();
            // The top of the stack is the code format pushed by enterSpan(), so the builder gets
            // the one below it, the format of the text around the span.
            m_inlineCodeBuilder(m_cursor, m_inlineCodeText, m_formats[m_formats.size() > 1 ? m_formats.size() - 2 : 0]);
        }
        popFormat();
    }

    // A fresh block for a new paragraph, heading or item: the empty one at hand, or a new one.
    void openBlock(QTextBlockFormat format = {})
    {
        format.setLineHeight(m_style.lineHeightPercent, QTextBlockFormat::ProportionalHeight);
        // Each quote level adds 20 to the block's own margin, so a paragraph two quotes deep
        // starts at 40.
        format.setLeftMargin(format.leftMargin() + m_quoteDepth * kQuoteIndent);
        if (m_quoteDepth > 0)
            format.setForeground(QColor(0x66, 0x66, 0x66));
        // An empty block is already there at the start of a document, in a new table cell and
        // after a table. Inserting another one would leave an empty line before the text.
        if (m_fresh)
            m_cursor.setBlockFormat(format);
        else
            m_cursor.insertBlock(format, m_formats.front());
        m_fresh = false;
        m_cursor.setBlockCharFormat(m_formats.back());
    }

    int enterBlock(MD_BLOCKTYPE type, void* detail)
    {
        switch (type) {
        case MD_BLOCK_P:
            // The first paragraph of a loose list item goes into the block that the item opened,
            // next to its marker. A second paragraph of the same item finds the flag cleared and
            // opens a block of its own.
            if (!m_itemOpen)
                openBlock();
            m_itemOpen = false;
            break;
        case MD_BLOCK_H: {
            const int level = int(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
            QTextBlockFormat format;
            format.setHeadingLevel(level);
            format.setTopMargin(8);
            // The block is opened before the heading format is pushed, and leaveBlock() pops that
            // format again. Level 2 reads index 1 and gets size 19.
            openBlock(format);
            auto heading = m_formats.back();
            heading.setFontPointSize(kHeadingSizes[std::clamp(level, 1, 6) - 1]);
            heading.setFontWeight(QFont::Bold);
            m_formats.push_back(heading);
            break;
        }
        case MD_BLOCK_QUOTE:
            // Nothing is inserted for the quote itself; openBlock() gives the depth to the blocks
            // inside it.
            ++m_quoteDepth;
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL: {
            ListState state;
            state.format.setStyle(type == MD_BLOCK_OL ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            // Counted before this list is pushed: an outer list gets indent 1, a list nested in it
            // 2, and one more for each quote around them.
            state.format.setIndent(int(m_lists.size()) + 1 + m_quoteDepth);
            m_lists.push_back(state);
            break;
        }
        case MD_BLOCK_LI: {
            const auto* item = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
            QTextBlockFormat format;
            // A space between the brackets means an open task; another mark means a done one.
            if (item->is_task)
                format.setMarker(item->task_mark == ' ' ? QTextBlockFormat::MarkerType::Unchecked
                                                        : QTextBlockFormat::MarkerType::Checked);
            openBlock(format);
            auto& state = m_lists.back();
            // The first item creates the list from its block and the later ones join it, which
            // keeps their numbering in one sequence.
            if (state.list)
                state.list->add(m_cursor.block());
            else
                state.list = m_cursor.createList(state.format);
            m_itemOpen = true;
            break;
        }
        case MD_BLOCK_HR: {
            QTextBlockFormat format;
            // The rule is an empty block whose ruler spans the full width.
            format.setProperty(
                QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
            openBlock(format);
            break;
        }
        case MD_BLOCK_CODE: {
            const auto* code = static_cast<MD_BLOCK_CODE_DETAIL*>(detail);
            m_codeLanguage = attributeText(code->lang);
            // From here text() only collects, because the builder wants the code in one piece.
            m_codeText.clear();
            m_inCode = true;
            break;
        }
        case MD_BLOCK_TABLE: {
            const auto* table = static_cast<MD_BLOCK_TABLE_DETAIL*>(detail);
            openBlock();
            QTextTableFormat format;
            format.setBorder(1);
            format.setBorderBrush(m_style.border);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(6);
            format.setCellSpacing(0);
            format.setHeaderRowCount(int(table->head_row_count));
            const int rows = int(table->head_row_count + table->body_row_count);
            // Rows and columns are at least 1, as insertTable() makes no table for a count of 0.
            m_table = m_cursor.insertTable(std::max(rows, 1), std::max(int(table->col_count), 1), format);
            // Row and column start at -1 because they are raised on entering a row or a cell. The
            // row runs on from the head into the body, so both share one count.
            m_row = -1;
            break;
        }
        case MD_BLOCK_TR:
            ++m_row;
            m_column = -1;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: {
            ++m_column;
            // A cell outside the table pushes no format; m_cellFormatPushed then stays false and
            // leaveBlock() pops none.
            if (!m_table || m_row >= m_table->rows() || m_column >= m_table->columns())
                break;
            m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
            // A new cell already holds an empty block, so openBlock() is made to use that one.
            m_fresh = true;
            openBlock();
            auto cell = m_formats.back();
            if (type == MD_BLOCK_TH)
                cell.setFontWeight(QFont::Bold);
            m_formats.push_back(cell);
            m_cellFormatPushed = true;
            break;
        }
        default:
            break;
        }
        return 0;
    }

    // Undoes what enterBlock() set up for the same type; the two have to stay in balance, or
    // formats, lists and quote depth would leak into the blocks that follow.
    int leaveBlock(MD_BLOCKTYPE type, void*)
    {
        switch (type) {
        case MD_BLOCK_H:
            popFormat();
            break;
        case MD_BLOCK_QUOTE:
            --m_quoteDepth;
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            m_lists.pop_back();
            break;
        case MD_BLOCK_LI:
            // Needed for an empty item: with the flag still set, the next paragraph after the list
            // would be written into that item.
            m_itemOpen = false;
            break;
        case MD_BLOCK_CODE:
            m_inCode = false;
            openBlock();
            // The collected code ends with a line break, which would show as an empty last line:
            // "a\nb\n" becomes "a\nb", two lines.
            if (m_codeText.endsWith(u'\n'))
                m_codeText.chop(1);
            m_codeBlock(m_cursor, m_codeLanguage, m_codeText, m_style);
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (m_cellFormatPushed)
                popFormat();
            m_cellFormatPushed = false;
            break;
        case MD_BLOCK_TABLE:
            // The cursor stands in the last filled cell. It goes to the table's end first, then on
            // to the block after the table, which is still empty and so counts as fresh.
            if (m_table)
                m_cursor = m_table->lastCursorPosition();
            m_cursor.movePosition(QTextCursor::NextBlock);
            m_table = nullptr;
            m_fresh = true;
            break;
        default:
            break;
        }
        return 0;
    }

    int enterSpan(MD_SPANTYPE type, void* detail)
    {
        // Starts from a copy of the current format, so nested spans add up: strong text inside
        // emphasis is bold and italic. A type without a case still pushes a copy, which keeps the
        // pop in leaveSpan() matched.
        auto format = m_formats.back();
        switch (type) {
        case MD_SPAN_EM:
            format.setFontItalic(true);
            break;
        case MD_SPAN_STRONG:
            format.setFontWeight(QFont::Bold);
            break;
        case MD_SPAN_DEL:
            format.setFontStrikeOut(true);
            break;
        case MD_SPAN_U:
            format.setFontUnderline(true);
            break;
        case MD_SPAN_CODE:
            // With a builder the text is collected instead of inserted, but the code format is
            // pushed all the same and popped at the end of the span.
            if (m_inlineCodeBuilder) {
                m_inInlineCode = true;
                m_inlineCodeText.clear();
            }
            format.setFontFamilies({QStringLiteral("monospace")});
            format.setBackground(m_style.codeBackground);
            format.setForeground(m_style.codeText);
            break;
        case MD_SPAN_A:
            format.setAnchor(true);
            format.setAnchorHref(attributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
            format.setForeground(m_style.link);
            format.setFontUnderline(true);
            break;
        default:
            break;
        }
        m_formats.push_back(format);
        return 0;
    }

    int text(MD_TEXTTYPE type, const QString& text)
    {
        // Code is taken before the switch, so its text reaches the builder just as the parser gave
        // it.
        if (m_inCode) {
            m_codeText += text;
            return 0;
        }
        if (m_inInlineCode) {
            m_inlineCodeText += text;
            return 0;
        }
        if (m_fresh)
            openBlock();
        switch (type) {
        case MD_TEXT_BR:
            // A line separator breaks the line within the block, so the paragraph or list item
            // stays one block.
            m_cursor.insertText(QString(QChar::LineSeparator), m_formats.back());
            break;
        case MD_TEXT_SOFTBR:
            m_cursor.insertText(QStringLiteral(" "), m_formats.back());
            break;
        case MD_TEXT_NULLCHAR:
            m_cursor.insertText(QString(QChar::ReplacementCharacter), m_formats.back());
            break;
        case MD_TEXT_ENTITY:
            m_cursor.insertText(entity(text), m_formats.back());
            break;
        default:
            m_cursor.insertText(text, m_formats.back());
            break;
        }
        return 0;
    }

    // Turns a character reference into its text: six names from the table and the numeric forms.
    // Another name comes back as it was written.
    static QString entity(const QString& text)
    {
        static const QHash<QString, QString> named{{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
            {"&apos;", "'"}, {"&nbsp;", QString(QChar(0xA0))}};
        if (const auto it = named.constFind(text); it != named.constEnd())
            return *it;
        if (text.startsWith(QLatin1String("&#"))) {
            bool ok = false;
            const bool hex = text.size() > 2 && (text[2] == u'x' || text[2] == u'X');
            // Skips "&#" or "&#x" and drops the semicolon: "&#65;" leaves "65" read as decimal and
            // "&#x41;" leaves "41" read as hex, both giving "A".
            const auto code = text.mid(hex ? 3 : 2).chopped(1).toUInt(&ok, hex ? 16 : 10);
            // Zero, a number above the last Unicode code point and digits that do not parse fall
            // through to the text as written.
            if (ok && code > 0 && code <= 0x10FFFF)
                return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        return text;
    }

    QTextCursor& m_cursor;
    const MarkdownStyle& m_style;
    MarkdownDocumentBuilder::CodeBlockBuilder m_codeBlock;
    MarkdownDocumentBuilder::InlineCodeBuilder m_inlineCodeBuilder;
    bool m_inInlineCode = false;
    QString m_inlineCodeText;
    // The last entry is the format for text inserted now; headings, table cells and spans each
    // push one and pop it when they end.
    std::vector<QTextCharFormat> m_formats;
    std::vector<ListState> m_lists;
    int m_quoteDepth = 0;
    // True while the cursor stands in an empty block that no content has claimed; openBlock()
    // clears it.
    bool m_fresh = true;
    // Set between an item's start and its first paragraph.
    bool m_itemOpen = false;
    bool m_inCode = false;
    QString m_codeLanguage;
    QString m_codeText;
    QTextTable* m_table = nullptr;
    int m_row = -1;
    int m_column = -1;
    bool m_cellFormatPushed = false;
};

} // namespace

void MarkdownDocumentBuilder::build(QTextDocument* document, const QString& markdown, const MarkdownStyle& style,
    const CodeBlockBuilder& codeBlock, const InlineCodeBuilder& inlineCode)
{
    // A cleared document still has one empty block, hence the `true` passed below.
    document->clear();
    QTextCursor cursor(document);
    append(cursor, true, markdown, style, codeBlock, inlineCode);
}

// `fresh` says whether the block at the cursor is empty and may be used. The result says the same
// for the place where the cursor ends, for instance true when the text ends with a table.
bool MarkdownDocumentBuilder::append(QTextCursor& cursor, bool fresh, const QString& markdown,
    const MarkdownStyle& style, const CodeBlockBuilder& codeBlock, const InlineCodeBuilder& inlineCode)
{
    Renderer renderer(cursor, fresh, style, codeBlock, inlineCode);
    renderer.run(markdown);
    return renderer.fresh();
}

// Used when no builder is given; the language is ignored and the code is set in plain monospace.
void MarkdownDocumentBuilder::defaultCodeBlock(
    QTextCursor& cursor, const QString&, const QString& code, const MarkdownStyle& style)
{
    QTextBlockFormat block;
    block.setBackground(style.codeBackground);
    block.setLeftMargin(8);
    block.setRightMargin(8);
    QTextCharFormat text;
    text.setFontFamilies({QStringLiteral("monospace")});
    text.setFontPointSize(12);
    text.setForeground(style.codeText);
    insertCodeLines(cursor, block, text, code);
}

void MarkdownDocumentBuilder::insertCodeLines(
    QTextCursor& cursor, const QTextBlockFormat& block, const QTextCharFormat& text, const QString& code)
{
    // split() returns at least one entry, so even empty code formats the block at hand. The first
    // line uses that block and each further one gets its own: "a\nb" fills two blocks with the
    // same background.
    const auto lines = code.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(block, text);
        else
            cursor.setBlockFormat(block);
        cursor.insertText(lines[i], text);
    }
}
