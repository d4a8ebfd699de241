// The height a text edit gives one line of its text. Chinese characters are drawn in a fallback font
// whose lines are taller than the edit's own font's line spacing, so an edit sized by that spacing
// cuts its last line and shows a scroll bar for text that should fit.
#pragma once

#include <QFont>

qreal editLineHeight(const QFont& font);

// The whole pixels of `lines` such lines.
int editLinesHeight(const QFont& font, int lines);
