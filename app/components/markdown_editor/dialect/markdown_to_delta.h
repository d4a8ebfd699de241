// Reads the editor's Markdown dialect: line-oriented Markdown plus pipe tables (table embeds) and
// images with a "{width=..px height=..px}" size group (image embeds). Stateless.
#pragma once

#include "components/markdown_editor/document/document.h"

class MarkdownToDelta {
public:
    static DeltaDocument convertToDocument(const QString& markdown);
    // The same, as the document's operations.
    static Delta convert(const QString& markdown);
};
