#include "widgets/chat/emoji/emoji_text.h"

#include <QTextBoundaryFinder>

namespace velmora_common {

QString EmojiText::append(const QString& text, const QString& emoji)
{
    return text + emoji;
}

namespace {

constexpr char32_t kFirstRegionalIndicator = 0x1F1E6;
constexpr char32_t kLastRegionalIndicator = 0x1F1FF;

// How many regional indicators (two UTF-16 units each) end `text`.
int trailingRegionalIndicators(const QString& text)
{
    int run = 0;
    for (qsizetype end = text.size(); end >= 2; end -= 2) {
        const QChar high = text[end - 2];
        const QChar low = text[end - 1];
        if (!high.isHighSurrogate() || !low.isLowSurrogate())
            break;
        const char32_t point = QChar::surrogateToUcs4(high, low);
        if (point < kFirstRegionalIndicator || point > kLastRegionalIndicator)
            break;
        ++run;
    }
    return run;
}

} // namespace

QString EmojiText::backspace(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Regional indicators pair into flags from the start of their run; the boundary finder of
    // Qt 6.4 can pair the last one with what stands before the run.
    if (const int run = trailingRegionalIndicators(text); run > 0)
        return text.left(text.size() - (run % 2 == 0 ? 4 : 2));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    const qsizetype start = graphemes.toPreviousBoundary();
    return text.left(start < 0 ? 0 : start);
}

} // namespace velmora_common
