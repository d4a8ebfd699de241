/*
 * Supplies the measures, corner shape and line layout that chat views share. Sizes are computed
 * through ScreenAdapt at each call, except the input bar's height, which keeps its first value.
 * Views pass the result of borderRadius to CornerRadii::path to get the outline they fill or mask
 * with.
 */
#include "widgets/chat/chat_values.h"

#include "res/screen_adapt.h"

#include <QTextLayout>
#include <algorithm>

namespace velmora_common {

QPainterPath CornerRadii::path(const QRectF& rect) const
{
    // Keeps two corners on one side from overlapping: in a box 10 high, a radius of 6 becomes 5.
    const qreal cap = std::min(rect.width(), rect.height()) / 2;
    const auto radius = [cap](qreal value) { return std::clamp(value, 0.0, cap); };
    const qreal tl = radius(topLeft), tr = radius(topRight), bl = radius(bottomLeft), br = radius(bottomRight);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Runs clockwise from the top edge; 90 is 12 o'clock and -90 a clockwise quarter turn. A
    // radius of 0 adds no arc and leaves a square corner.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

qreal maxWidth()
{
    return ScreenAdapt::w(247);
}

qreal pictureWidth()
{
    return ScreenAdapt::w(120);
}

TextStyle menuTextStyle()
{
    return TextStyle{Styles::c_FFFFFF(), ScreenAdapt::sp(10)};
}

qreal kInputBoxMinHeight()
{
    static const qreal height = ScreenAdapt::h(40);
    return height;
}

CornerRadii borderRadius(bool isISend)
{
    const qreal radius = ScreenAdapt::r(6);
    CornerRadii radii = CornerRadii::all(radius);
    (isISend ? radii.topRight : radii.topLeft) = 0;
    return radii;
}

qreal layOutLines(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    // createLine returns an invalid line once the text is used up. The width must be set before
    // height() is read, since it decides what the line holds.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace velmora_common
