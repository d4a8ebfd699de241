// The column of a chat card whose bodies are answer bodies. A list asks a card's height at its
// whole width, and Qt's size hints at the narrow widths of the bodies' hints, while the card is
// only as wide as its place (between its minimum and maximum width): the height is given for the
// card's own width, so its bodies are asked at the width their documents are laid out at (another
// width costs them a whole layout).
#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

class CardColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override
    {
        const QWidget* card = parentWidget();
        width = std::clamp(width, card->minimumWidth(), card->maximumWidth());
        if (card->testAttribute(Qt::WA_Resized))
            width = std::min(width, card->width());
        return QVBoxLayout::heightForWidth(width);
    }
};
