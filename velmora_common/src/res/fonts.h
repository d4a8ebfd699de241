// The faces the client draws text with. The default face of a Linux desktop (DejaVu Sans) has
// monochrome glyphs for many emoji, which win over the colour face when it comes first.
#pragma once

#include <QFont>
#include <QString>

namespace velmora_common {

// The colour emoji face of the emoji picker and of all text.
inline const QString kColorEmojiFamily = QStringLiteral("Noto Color Emoji");
// The Chinese face, without emoji glyphs of its own.
inline const QString kChineseFamily = QStringLiteral("Noto Sans CJK SC");

// `base` drawing with the Chinese face, then the colour emoji face, then its own families (each of
// the first two only when installed): an emoji the Chinese face lacks draws in colour, whole
// flag sequences included.
QFont withColorEmoji(QFont base);

// `base` drawing with the colour emoji face alone, never merging in another face (when the face is
// installed): Qt hands a sequence's variation selector to another face when it falls back, and
// the sequence (a rainbow flag, a keycap) then draws as several glyphs. For emoji only.
QFont emojiOnly(QFont base);

// The width a widget gives `text` in `font`: the exact advance rounded up. QFontMetrics rounds the
// advance to the nearest pixel, while elidedText() and drawText() lay out the exact one, so a
// box as wide as the rounded advance cuts the text's last character (or elides it).
int wholeAdvance(const QFont& font, const QString& text);

} // namespace velmora_common
