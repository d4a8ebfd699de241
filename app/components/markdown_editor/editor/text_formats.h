// Maps the delta document's attributes and embeds onto QTextDocument formats and back:
// inline attributes ride in a char-format property (their order kept) and are shown as fonts and
// colours; line attributes become block formats and lists; embeds are object characters.
#pragma once

#include "components/markdown_editor/document/document.h"

#include <QTextBlock>
#include <QTextCharFormat>

namespace TextFormats {

// Object type of embed characters (U+FFFC) in the QTextDocument.
inline constexpr int kEmbedObjectType = QTextFormat::UserObject + 1;

// The char format for text with `inlineAttributes` in a line with `lineAttributes`.
QTextCharFormat charFormat(const DeltaAttributes& inlineAttributes, const DeltaAttributes& lineAttributes);
QTextCharFormat embedFormat(const DocumentEmbed& embed);

DeltaAttributes inlineAttributes(const QTextCharFormat& format);
std::optional<DocumentEmbed> embed(const QTextFormat& format);

// Line attributes of a block, in the order "block", "indent", "heading", "checked", "align".
DeltaAttributes lineAttributes(const QTextBlock& block);
// Gives `block` exactly `attributes`: block format, list membership, and the look of its text.
void setLineAttributes(const QTextBlock& block, const DeltaAttributes& attributes);

// Whether the block holds an embed character.
bool holdsEmbed(const QTextBlock& block);

} // namespace TextFormats
