// The editor's clipboard hook: what leaves the editor is Markdown text, what comes in is read as
// Markdown. Stateless.
#pragma once

#include "components/markdown_editor/document/delta.h"

class QMimeData;

class SimpleMarkdownClipboardManager {
public:
    // Copy and cut: the operations' Markdown (a line break appended first) as plain text, or the
    // plain text when there are no operations.
    static void setData(QMimeData* target, const Delta& operations, const QString& plainText);
    // Paste: the text ("\n- " read as "\n* ") as document operations; no text gives one empty line.
    static Delta getData(const QMimeData* source);
};
