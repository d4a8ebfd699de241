// Cutting texts to a number of UTF-16 units without splitting a character that needs two
// (a surrogate pair, e.g. most emoji): the cut then keeps one unit less.
#pragma once

#include <QString>

inline QString leftWholeUnits(const QString& text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}
