// Whether a Markdown code block's language tag names program code (shown as code) rather than
// prose. Stateless.
#pragma once

#include <QString>

// True when the tag, lower-cased and without any ".", is a language name or a file extension of
// program code ("sql", ".rs", "mermaid", ...).
bool isCodeRelated(const QString& language);
