// A chapter's Markdown as Word paragraphs: the text of each block (paragraph, heading, list item,
// code block, table cell) in order, inline marks dropped, line breaks kept.
#pragma once

#include <QString>
#include <QStringList>

namespace devserver::office {

QStringList markdownParagraphs(const QString& markdown);

} // namespace devserver::office
