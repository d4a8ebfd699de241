// Emoji inside other text drawn as the colour face's one glyph per sequence: the emoji runs of a
// text get the emoji-only face (res/fonts.h), so a flag or a family made of several characters
// joined by U+200D is not split between faces.
#pragma once

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>

namespace velmora_common {

struct TextRun {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The runs of whole emoji in `text` (adjacent emoji form one run).
QList<TextRun> emojiRuns(const QString& text);

// The character format of an emoji run; empty when the colour emoji face is not installed.
QTextCharFormat emojiFormat();

// Format ranges giving every emoji run of `text` the emoji format, over the ranges of a layout.
QList<QTextLayout::FormatRange> emojiFormatRanges(const QString& text);

// Gives the emoji runs of a text field's document the emoji format, as the text changes; the
// document's own formats (and its undo history) are left alone. Owned by the document.
class EmojiShaper : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit EmojiShaper(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace velmora_common
