/*
 * Builds fonts with an explicit family order, so that Chinese and emoji characters take their
 * glyphs from the intended faces, and measures text for widgets. Each function changes its own
 * copy of the font and keeps no state between calls.
 */
#include "res/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace velmora_common {

QFont withColorEmoji(QFont base)
{
    QStringList families;
    // List order is lookup order: a character goes to the first family that has a glyph for it.
    for (const QString& family : {kChineseFamily, kColorEmojiFamily})
        if (QFontDatabase::hasFamily(family))
            families << family;
    // A font with no family list gives its single family name instead. Names already present are
    // skipped, so applying the function twice leaves the same list.
    for (const QString& family : base.families().isEmpty() ? QStringList{base.family()} : base.families())
        if (!families.contains(family))
            families << family;
    base.setFamilies(families);
    return base;
}

QFont emojiOnly(QFont base)
{
    if (!QFontDatabase::hasFamily(kColorEmojiFamily))
        return base;
    base.setFamilies({kColorEmojiFamily});
    // The strategy is a set of flags; the OR keeps those `base` already carries.
    base.setStyleStrategy(QFont::StyleStrategy(base.styleStrategy() | QFont::NoFontMerging));
    return base;
}

int wholeAdvance(const QFont& font, const QString& text)
{
    // An advance of 40.2 gives 41, while an exact 40.0 stays 40.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace velmora_common
