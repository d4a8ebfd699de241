/*
 * Generates the getters of the shared colours and text styles from macros, one function-local
 * static per getter, and applies styles to fonts and widgets. A text style takes its colour from a
 * colour getter and its size from ScreenAdapt::sp() when it is first asked for. The text factor
 * must therefore be set before the first call of a text style getter: with a later
 * setTextScale(1.5), a 12 unit style already made stays at 12, while one made afterwards gets 18.
 */
#include "res/styles.h"

#include "res/screen_adapt.h"

#include <QPalette>
#include <QWidget>

namespace velmora_common {

namespace {
// The colour is given as 0xRRGGBB and the opacity runs from 0 (clear) to 1 (solid).
QColor withOpacity(QRgb rgb, qreal opacity)
{
    // fromRgb() ignores the alpha bits and gives an opaque colour, so the opacity has to be set
    // afterwards.
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(opacity));
    return color;
}
} // namespace

// Family, italics and the other attributes of `base` are kept. A QFont carries no colour, so the
// caller has to apply `color` separately, for example with setTextColor().
QFont TextStyle::font(const QFont& base) const
{
    QFont result = base;
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1. A size of 17.5 rounds to
    // 18, and 0.3 would round to 0 and becomes 1.
    result.setPixelSize(qMax(1, qRound(fontSize)));
    result.setWeight(weight);
    return result;
}

// The static local is built once, on the first call, and lives until the process ends, so callers
// may hold on to the reference. It also avoids any dependence on the initialisation order of
// globals, as a text style getter calls a colour getter while building its own value.
#define STYLES_COLOR(name, value)                                                                                      \
    const QColor& Styles::name()                                                                                       \
    {                                                                                                                  \
        static const QColor color = value;                                                                             \
        return color;                                                                                                  \
    }
// fromRgba() reads the top byte as alpha (0xAARRGGBB), so opaque colours need the leading FF;
// without it they would be fully transparent. The withOpacity() entries leave that byte out.
STYLES_COLOR(c_FFFFFF, QColor::fromRgba(0xFFFFFFFF))
STYLES_COLOR(c_FFFFFF_opacity70, withOpacity(0xFFFFFF, 0.7))
STYLES_COLOR(c_000000, QColor::fromRgba(0xFF000000))
STYLES_COLOR(c_000000_opacity70, withOpacity(0x000000, 0.7))
STYLES_COLOR(c_0089FF, QColor::fromRgba(0xFF0089FF))
STYLES_COLOR(c_0C1C33, QColor::fromRgba(0xFF0C1C33))
STYLES_COLOR(c_0C1C33_opacity80, withOpacity(0x0C1C33, 0.8))
STYLES_COLOR(c_8E9AB0, QColor::fromRgba(0xFF8E9AB0))
STYLES_COLOR(c_E8EAEF, QColor::fromRgba(0xFFE8EAEF))
STYLES_COLOR(c_CCE7FE, QColor::fromRgba(0xFFCCE7FE))
STYLES_COLOR(c_F0F2F6, QColor::fromRgba(0xFFF0F2F6))
STYLES_COLOR(c_F4F5F7, QColor::fromRgba(0xFFF4F5F7))
STYLES_COLOR(c_FF381F, QColor::fromRgba(0xFFFF381F))
#undef STYLES_COLOR

#define STYLES_TEXT(name, colour, size, fontWeight)                                                                    \
    const TextStyle& Styles::name()                                                                                    \
    {                                                                                                                  \
        static const TextStyle style{colour(), ScreenAdapt::sp(size), fontWeight};                                     \
        return style;                                                                                                  \
    }
STYLES_TEXT(ts_FFFFFF_12sp, c_FFFFFF, 12, QFont::Normal)
STYLES_TEXT(ts_FFFFFF_14sp_medium, c_FFFFFF, 14, QFont::Medium)
STYLES_TEXT(ts_FFFFFF_16sp, c_FFFFFF, 16, QFont::Normal)
STYLES_TEXT(ts_FFFFFF_20sp_medium, c_FFFFFF, 20, QFont::Medium)
STYLES_TEXT(ts_FFFFFF_opacity70_14sp, c_FFFFFF_opacity70, 14, QFont::Normal)
STYLES_TEXT(ts_FFFFFF_opacity70_17sp, c_FFFFFF_opacity70, 17, QFont::Normal)
STYLES_TEXT(ts_0089FF_12sp, c_0089FF, 12, QFont::Normal)
STYLES_TEXT(ts_0089FF_17sp, c_0089FF, 17, QFont::Normal)
STYLES_TEXT(ts_0C1C33_12sp, c_0C1C33, 12, QFont::Normal)
STYLES_TEXT(ts_0C1C33_17sp, c_0C1C33, 17, QFont::Normal)
STYLES_TEXT(ts_0C1C33_17sp_semibold, c_0C1C33, 17, QFont::DemiBold)
STYLES_TEXT(ts_8E9AB0_12sp, c_8E9AB0, 12, QFont::Normal)
STYLES_TEXT(ts_8E9AB0_14sp, c_8E9AB0, 14, QFont::Normal)
STYLES_TEXT(ts_8E9AB0_17sp, c_8E9AB0, 17, QFont::Normal)
#undef STYLES_TEXT

void setTextColor(QWidget* widget, const QColor& color)
{
    // Starts from the widget's present palette so that its other roles, such as the backgrounds,
    // are kept.
    QPalette palette = widget->palette();
    // ButtonText covers buttons, besides the two roles a label may paint with. setColor() without
    // a colour group sets the active, inactive and disabled groups alike, so disabled text gets
    // this colour too.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    // palette() returned a reference that was copied above, so the change takes effect only here.
    widget->setPalette(palette);
}

} // namespace velmora_common
