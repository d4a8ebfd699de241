#include "widgets/chat/menu/menu_layout.h"

namespace velmora_common {

MenuLayout MenuLayoutDelegate::layout(const QSizeF& area, const QSizeF& content, const QSizeF& arrow) const
{
    const qreal width = area.width(), height = area.height();
    const qreal cw = content.width(), ch = content.height(), sw = arrow.width(), sh = arrow.height();
    const qreal centre = anchorOffset.x() + anchorSize.width() / 2;
    qreal top = anchorOffset.y();
    qreal bottom = anchorOffset.y() + anchorSize.height();

    // Above when the anchor's bottom lies in the lower half of the room above the keyboard.
    bool above = bottom > (height - bottomInset) / 2;
    if (pressY && top < ch + sh) {
        // No room above the anchor's top: open at the press point instead.
        if (*pressY >= ch + sh) {
            top = *pressY;
        } else {
            above = false;
            if (anchorSize.height() > 0.8 * height)
                bottom = *pressY;
        }
    }

    MenuLayout result;
    qreal left = centre - cw / 2;
    int column = 1;
    if (left < 0) {
        left = 0;
        column = 0;
    } else if (centre + cw / 2 > width) {
        left = width - cw;
        column = 2;
    }
    result.position = MenuPosition((above ? 3 : 0) + column);

    const qreal arrowLeft = centre - sw / 2;
    if (above) {
        const qreal arrowTop = top - anchorGap - sh;
        result.content = QRectF(left, arrowTop - ch, cw, ch);
        result.arrow = kHiddenArrow;
        // The arrow's base overlaps the content's edge a little, so that no hairline shows.
        result.downArrow = QPointF(arrowLeft, arrowTop - 0.1);
    } else {
        const qreal arrowTop = bottom + anchorGap;
        result.content = QRectF(left, arrowTop + sh, cw, ch);
        result.arrow = QPointF(arrowLeft, arrowTop + 0.1);
        result.downArrow = kHiddenArrow;
    }
    return result;
}

} // namespace velmora_common
