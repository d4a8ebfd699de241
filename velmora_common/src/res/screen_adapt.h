// The screen adaptation: design units scaled to the window. `w` scales with the width, `h` with
// the height, `r` (corner radii) with the smaller of the two, `sp` (font sizes) with the width.
// The root view sets the factors from its design size before the first view is built; 1 until
// then.
#pragma once

#include <QtGlobal>

namespace velmora_common {

class ScreenAdapt {
public:
    static qreal textScale();
    static void setTextScale(qreal scale);
    static qreal widthScale();
    static qreal heightScale();
    // Sets the width and height factors (factors that are not positive are ignored).
    static void setScales(qreal widthScale, qreal heightScale);

    static qreal sp(qreal size) { return size * textScale(); }
    static qreal w(qreal size) { return size * widthScale(); }
    static qreal h(qreal size) { return size * heightScale(); }
    static qreal r(qreal size) { return size * qMin(widthScale(), heightScale()); }
};

} // namespace velmora_common
