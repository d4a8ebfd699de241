#include "widgets/chat/emoji/emoji_text.h"

#include <QTextBoundaryFinder>

namespace velmora_common {

QString EmojiText::append(const QString& text, const QString& emoji)
{
    return text + emoji;
}

QString EmojiText::backspace(const QString& text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    const qsizetype start = graphemes.toPreviousBoundary();
    return text.left(start < 0 ? 0 : start);
}

} // namespace velmora_common
