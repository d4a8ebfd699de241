/*
 * Sizes a flat button by its content, with the style's own hint as the upper limit.
 */
#include "components/common/text_button.h"

#include "res/fonts.h"

#include <algorithm>

namespace {

constexpr int kPadding = 8; // at each side of the text

} // namespace

TextButton::TextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

QSize TextButton::sizeHint() const
{
    // A text 40 wide asks for 56; an icon adds its width and a gap of 4.
    int width = velmora_common::wholeAdvance(font(), text()) + 2 * kPadding;
    if (!icon().isNull())
        width += iconSize().width() + 4;
    return {std::min(width, QPushButton::sizeHint().width()), QPushButton::sizeHint().height()};
}

QSize TextButton::minimumSizeHint() const
{
    return sizeHint();
}
