/*
 * Measures a line of mixed Chinese and Latin text as a text layout would set it.
 */
#include "components/common/edit_line_height.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

qreal editLineHeight(const QFont& font)
{
    QTextLayout sample(QStringLiteral("中Ag"), font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    sample.endLayout();
    return std::max(line.height(), QFontMetricsF(font).lineSpacing());
}

int editLinesHeight(const QFont& font, int lines)
{
    // Rounded once, after multiplying: 3 lines of 18.4 give 56, not 57.
    return qCeil(editLineHeight(font) * lines);
}
