// Cutting texts to a number of characters as a user counts them (grapheme clusters: an emoji, a
// letter with its accents), never inside one.
#pragma once

#include <QString>
#include <QTextBoundaryFinder>

inline QString leftCharacters(const QString& text, qsizetype characters)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype n = 0; n < characters && end >= 0 && end < text.size(); ++n)
        end = boundaries.toNextBoundary();
    return end < 0 ? text : text.left(end);
}
