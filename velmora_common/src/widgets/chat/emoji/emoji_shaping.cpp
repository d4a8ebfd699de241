/*
 * Finds the emoji in a text and gives them a character format of their own. emojiRuns cuts the
 * text at grapheme boundaries, emojiFormatRanges pairs each run with emojiFormat, and EmojiShaper
 * applies the ranges to a document's blocks. When the colour family is not installed the format is
 * empty, so no ranges are made.
 */
#include "widgets/chat/emoji/emoji_shaping.h"

#include "res/fonts.h"

#include <QFontDatabase>
#include <QTextBoundaryFinder>

namespace velmora_common {

namespace {

// A user-perceived character drawn as an emoji: one with a variation selector, a joiner or a
// keycap, or one starting in the emoji and pictograph blocks.
bool isEmoji(QStringView grapheme)
{
    // The whole grapheme is searched because its first character may be ordinary: a keycap starts
    // with a digit.
    for (const char32_t code : grapheme.toUcs4()) {
        if (code == 0xFE0F || code == 0x200D || code == 0x20E3)
            return true;
    }
    const char32_t first = grapheme.toUcs4().value(0);
    return first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || (first >= 0x2300 && first <= 0x23FF)
        || (first >= 0x2B00 && first <= 0x2BFF);
}

} // namespace

QList<TextRun> emojiRuns(const QString& text)
{
    QList<TextRun> runs;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary gives -1 past the end, which ends the loop; an empty text yields no runs.
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        if (isEmoji(QStringView(text).mid(start, end - start))) {
            // Offsets count UTF-16 units: in "a", two emoji of two units each, "b", the emoji at 1
            // and 3 merge into start 1, length 4.
            if (!runs.isEmpty() && runs.last().start + runs.last().length == int(start))
                runs.last().length += int(end - start);
            else
                runs.append({int(start), int(end - start)});
        }
        start = end;
    }
    return runs;
}

QTextCharFormat emojiFormat()
{
    QTextCharFormat format;
    if (!QFontDatabase::hasFamily(kColorEmojiFamily))
        return format;
    format.setFontFamilies(QStringList{kColorEmojiFamily});
    format.setFontStyleStrategy(emojiOnly(QFont()).styleStrategy());
    return format;
}

QList<QTextLayout::FormatRange> emojiFormatRanges(const QString& text)
{
    const QTextCharFormat format = emojiFormat();
    QList<QTextLayout::FormatRange> ranges;
    if (format.isEmpty())
        return ranges;
    for (const TextRun& run : emojiRuns(text))
        ranges.append({run.start, run.length, format});
    return ranges;
}

EmojiShaper::EmojiShaper(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

// The text is one block's, so the ranges count from the block's start, as setFormat expects.
void EmojiShaper::highlightBlock(const QString& text)
{
    for (const QTextLayout::FormatRange& range : emojiFormatRanges(text))
        setFormat(range.start, range.length, range.format);
}

} // namespace velmora_common
