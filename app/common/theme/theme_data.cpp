/*
 * Fills the light and the dark colour set as plain values. Both functions assign the same fields,
 * so a colour added to ThemeData needs a value in each of them.
 */
#include "common/theme/theme_data.h"

namespace {

// Reads the value as 0xAARRGGBB and keeps the alpha: 0x99000000 is black at 153/255, or 60 %
// opaque.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

} // namespace

ThemeData ThemeData::light()
{
    ThemeData theme;
    theme.dark = false;
    theme.primaryColor = argb(0xFF151A30);
    theme.cardColor = argb(0xFFFFFFFF);
    theme.canvasColor = argb(0xFFF0F3F6);
    theme.dialogBackgroundColor = argb(0xFFFFFFFF);
    theme.indicatorColor = argb(0xFF000000);
    theme.hintColor = argb(0x99000000);
    theme.linkColor = kAccentColor;
    theme.secondaryTextColor = argb(0xFF8E9AB0);
    theme.noteTextColor = argb(0xFF929292);
    theme.alertTextColor = kAlertColor;
    // The values are matched by position to ColorScheme's declaration order, primary first and
    // onSurface last. All are QColor, so reordering the struct would move the colours without a
    // compile error.
    theme.colorScheme = {argb(0xFF000000), argb(0xFFF7F8FC), argb(0xFF000000), argb(0xFFFFFFFF), argb(0xFFF04141),
        argb(0xFFF04141), argb(0xFFF7F8FC), argb(0xFFF7F8FC), argb(0xFFFFFFFF), argb(0xFF000000)};
    return theme;
}

ThemeData ThemeData::darkTheme()
{
    ThemeData theme;
    theme.dark = true;
    theme.primaryColor = argb(0xFFFFFFFF);
    theme.cardColor = argb(0xFF3D3D3A);
    theme.canvasColor = argb(0xFF242322);
    theme.dialogBackgroundColor = argb(0xFF262624);
    theme.indicatorColor = argb(0xFFFFFFFF);
    theme.hintColor = argb(0x99FFFFFF);
    theme.linkColor = argb(0xFF7AB0FF);
    theme.secondaryTextColor = argb(0xFFB4BCC8);
    // Copied from the field set just above, so secondaryTextColor must be assigned first.
    theme.noteTextColor = theme.secondaryTextColor;
    theme.alertTextColor = argb(0xFFFF8A8A);
    theme.colorScheme = {argb(0xFF000000), argb(0xFFF7F8FC), argb(0xFFFFFFFF), argb(0xFF000000), argb(0xFFF04141),
        argb(0xFFF04141), argb(0xFF2B2B29), argb(0xFFF7F8FC), argb(0xFF000000), argb(0xFFFFFFFF)};
    return theme;
}
