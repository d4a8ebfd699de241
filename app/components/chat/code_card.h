// The code element of an answer body: the tag read from a fenced block's language, the code map
// the preview pane shows, and the two renderings (a card that opens the preview, a plain box).
// Pure functions over a QTextCursor; the body view decides which one a block gets.
#pragma once

#include "components/text_preview/markdown_document_builder.h"

#include "utils/json_qt.h"
#include <QString>

class QTextCursor;

namespace code_card {

inline constexpr char kAnchorScheme[] = "sandbox";

// The tag of a block whose class is "language-" + `language`: the piece before the first "-" of
// `language` ("c-sharp" gives "c"); "无语言类型" for an untagged block.
QString tagOf(const QString& language);
// Whether the block becomes a card (the tag names program code) rather than a plain box.
bool isCard(const QString& tag);
// The preview pane's code map: content, title, type ("language-<language>", null without a
// language), mermaidContent.
Json codeMap(const QString& language, const QString& code);
// "sandbox:<n>": the anchor of the body's n-th card.
QString anchor(int n);
// The card number of an anchor, or -1 for any other link.
int cardNumber(const QString& href);

// Writes the card for `tag` (a "</>" square and "<tag> 代码实现" / "点击查看片段") linking to card `n`.
void insertCard(QTextCursor& cursor, int n, const QString& tag, const MarkdownStyle& style);
// Writes the one-line card of inline code ("</> <tag> 代码实现 · 点击查看片段") linking to card `n`.
void insertInlineCard(QTextCursor& cursor, int n, const QString& tag);
// Writes `code` in bold 14-pixel type on a dark background.
void insertBox(QTextCursor& cursor, const QString& code);

} // namespace code_card
