/*
 * Supplies a heading size scaled once and then reused unchanged.
 */
#include "utils/app_config.h"

#include "res/screen_adapt.h"

qreal AppConfig::fontSizeHead()
{
    static const qreal size = velmora_common::ScreenAdapt::sp(16);
    return size;
}
