// Writes a document in the editor's Markdown dialect: every top-level line or block followed by
// "\n\n", tables as pipe tables, images with their size group. Stateless.
#pragma once

#include "components/markdown_editor/document/document.h"

class DeltaToMarkdown {
public:
    static QString convertFromDocument(const DeltaDocument& document);
    // Builds a document from the operations first.
    static QString convert(const Delta& operations);
    // A real number with at least one decimal: 200 -> "200.0", 1.5 -> "1.5".
    static QString formatReal(double value);
};
