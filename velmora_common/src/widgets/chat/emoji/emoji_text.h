// What choosing an emoji and the picker's backspace do to the message being written: pure
// functions over its text, so the caret goes to the end of the result. The field's Backspace key
// takes what `backspace` takes from the text before the caret.
#pragma once

#include <QString>

namespace velmora_common {

class EmojiText {
public:
    // The text with the emoji appended at the end, wherever the caret was.
    static QString append(const QString& text, const QString& emoji);
    // The text without its last user-perceived character (a flag, a family, a skin-toned emoji, a
    // keycap or an emoji with its variation selector goes as a whole); an empty text stays empty.
    static QString backspace(const QString& text);
};

} // namespace velmora_common
