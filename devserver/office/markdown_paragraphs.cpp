/*
 * Turns Markdown into a list of plain paragraphs by letting md4c drive callbacks over one
 * ParagraphCollector. Entering an outermost leaf block empties the buffer, text callbacks append
 * to it, and leaving that block stores the result. Block order is therefore document order.
 */
#include "devserver/office/markdown_paragraphs.h"

#include <md4c.h>

namespace devserver::office {

namespace {

struct ParagraphCollector {
    QStringList paragraphs;
    QByteArray current;
    int leafDepth = 0;

    void finish()
    {
        const QString text = QString::fromUtf8(current);
        current.clear();
        // A block of nothing but whitespace is dropped, but text that is kept goes in untrimmed.
        if (!text.trimmed().isEmpty())
            paragraphs << text;
    }
};

bool isLeafBlock(MD_BLOCKTYPE type)
{
    switch (type) {
    case MD_BLOCK_P:
    case MD_BLOCK_LI: // a tight item holds its text directly
    case MD_BLOCK_H:
    case MD_BLOCK_CODE:
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        return true;
    default:
        return false;
    }
}

int enterBlock(MD_BLOCKTYPE type, void*, void* userdata)
{
    auto* collector = static_cast<ParagraphCollector*>(userdata);
    // Leaf blocks nest: a loose list item holds P blocks inside LI. The depth then goes 0, 1, 2,
    // and only the outermost one clears the buffer, so the item's text gathers in one paragraph.
    if (isLeafBlock(type) && collector->leafDepth++ == 0)
        collector->current.clear();
    return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* userdata)
{
    auto* collector = static_cast<ParagraphCollector*>(userdata);
    if (isLeafBlock(type) && --collector->leafDepth == 0) {
        // md4c ends each code line with a newline, so "a\nb\n" is stored as "a\nb".
        if (type == MD_BLOCK_CODE && collector->current.endsWith('\n'))
            collector->current.chop(1);
        collector->finish();
    }
    return 0;
}

int spanCallback(MD_SPANTYPE, void*, void*)
{
    // Spans add nothing to the buffer, which is how inline marks disappear; returning non-zero
    // would stop the parse.
    return 0;
}

int textCallback(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    auto* collector = static_cast<ParagraphCollector*>(userdata);
    if (type == MD_TEXT_BR || type == MD_TEXT_SOFTBR)
        collector->current += '\n';
    else if (type == MD_TEXT_NULLCHAR)
        collector->current += "\xEF\xBF\xBD";
    else
        collector->current.append(text, qsizetype(size)); // entities stay as written
    return 0;
}

} // namespace

QStringList markdownParagraphs(const QString& markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    ParagraphCollector collector;
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = spanCallback;
    parser.leave_span = spanCallback;
    parser.text = textCallback;
    md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &collector);
    return collector.paragraphs;
}

} // namespace devserver::office
