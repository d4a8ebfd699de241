// The screen-adaptation factor by which logical font sizes are scaled. The application sets it
// once from its design size before the first view is built; 1 until then.
#pragma once

#include <QtGlobal>

namespace velmora_common {

class ScreenAdapt {
public:
    static qreal textScale();
    static void setTextScale(qreal scale);
    // A logical font size scaled by the factor.
    static qreal sp(qreal size) { return size * textScale(); }
};

} // namespace velmora_common
