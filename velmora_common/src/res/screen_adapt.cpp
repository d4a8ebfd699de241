/*
 * Holds the three scale factors that the inline helpers of ScreenAdapt multiply design sizes by.
 * They are shared by the whole process, and a change reaches later calls only: sizes already
 * computed keep the old factor. setScales() leaves the text factor alone, so font sizes follow the
 * width only if the caller also passes that factor to setTextScale().
 */
#include "res/screen_adapt.h"

namespace velmora_common {

namespace {
qreal g_textScale = 1.0;
qreal g_widthScale = 1.0;
qreal g_heightScale = 1.0;
} // namespace

qreal ScreenAdapt::textScale()
{
    return g_textScale;
}

void ScreenAdapt::setTextScale(qreal scale)
{
    // Zero, negative and NaN factors fail this test and leave the old factor in place.
    if (scale > 0)
        g_textScale = scale;
}

qreal ScreenAdapt::widthScale()
{
    return g_widthScale;
}

qreal ScreenAdapt::heightScale()
{
    return g_heightScale;
}

void ScreenAdapt::setScales(qreal widthScale, qreal heightScale)
{
    // Each factor is checked by itself: setScales(0, 1.5) keeps the width factor and sets the
    // height factor to 1.5.
    if (widthScale > 0)
        g_widthScale = widthScale;
    if (heightScale > 0)
        g_heightScale = heightScale;
}

} // namespace velmora_common
