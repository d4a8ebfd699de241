#include "res/screen_adapt.h"

namespace velmora_common {

namespace {
qreal g_textScale = 1.0;
}

qreal ScreenAdapt::textScale()
{
    return g_textScale;
}

void ScreenAdapt::setTextScale(qreal scale)
{
    if (scale > 0)
        g_textScale = scale;
}

} // namespace velmora_common
