/*
 * Turns document operations into Markdown text for a QMimeData and reads such text back, leaving
 * the parsing and writing to the dialect converters.
 */
#include "components/markdown_editor/editor/simple_markdown_clipboard_manager.h"

#include "components/markdown_editor/dialect/delta_to_markdown.h"
#include "components/markdown_editor/dialect/markdown_to_delta.h"

#include <QMimeData>

void SimpleMarkdownClipboardManager::setData(QMimeData* target, const Delta& operations, const QString& plainText)
{
    // The line break goes onto a copy, so the caller's operations stay as they were; with both
    // inputs empty the target is not touched.
    if (!operations.isEmpty())
        target->setText(DeltaToMarkdown::convert(Delta(operations).insert(QStringLiteral("\n"))));
    else if (!plainText.isEmpty())
        target->setText(plainText);
}

Delta SimpleMarkdownClipboardManager::getData(const QMimeData* source)
{
    auto text = source && source->hasText() ? source->text() : QString();
    text.replace(QStringLiteral("\n- "), QStringLiteral("\n* "));
    return MarkdownToDelta::convert(text);
}
