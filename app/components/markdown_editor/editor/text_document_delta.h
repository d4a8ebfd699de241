// Reads a QTextDocument as a delta document and applies delta changes to it through one edit
// block (one undo step). Positions are the same in both: UTF-16 units, 1 per embed and per line
// break.
#pragma once

#include "components/markdown_editor/document/document.h"

class QTextDocument;

namespace TextDocumentDelta {

DeltaDocument read(const QTextDocument& document);

// Applies a change (retain, insert, delete). A retain with attributes formats its range: inline
// keys on the text, line keys on the lines whose break lies inside; a null value removes a key.
void apply(QTextDocument& document, const Delta& change);

// Replaces the whole content by `content` (a document delta), whose last line maps onto the
// QTextDocument's closing block.
void replace(QTextDocument& document, const Delta& content);

// Formats [from, from + length): inline keys on the text, line keys on the touched lines.
void format(QTextDocument& document, int from, int length, const DeltaAttributes& attributes);

} // namespace TextDocumentDelta
