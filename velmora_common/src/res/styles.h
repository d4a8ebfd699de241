// The chat colours and text styles of the IM side. Each is made on first use and kept for the
// process; font sizes are scaled by ScreenAdapt at that moment.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace velmora_common {

// A text style: colour, logical size (already scaled) and weight.
struct TextStyle {
    QColor color;
    qreal fontSize = 14;
    QFont::Weight weight = QFont::Normal;

    // `base` with this style's size and weight.
    QFont font(const QFont& base = QFont()) const;
};

class Styles {
public:
    static const QColor& c_FFFFFF();
    static const QColor& c_FFFFFF_opacity70();
    static const QColor& c_000000();
    static const QColor& c_000000_opacity70();
    static const QColor& c_0089FF();
    static const QColor& c_0C1C33();
    static const QColor& c_0C1C33_opacity80();
    static const QColor& c_8E9AB0();
    static const QColor& c_E8EAEF();
    static const QColor& c_CCE7FE();
    static const QColor& c_F0F2F6();
    static const QColor& c_F4F5F7();
    static const QColor& c_FF381F();

    static const TextStyle& ts_FFFFFF_12sp();
    static const TextStyle& ts_FFFFFF_14sp_medium();
    static const TextStyle& ts_FFFFFF_16sp();
    static const TextStyle& ts_FFFFFF_20sp_medium();
    static const TextStyle& ts_FFFFFF_opacity70_14sp();
    static const TextStyle& ts_FFFFFF_opacity70_17sp();
    static const TextStyle& ts_0089FF_12sp();
    static const TextStyle& ts_0089FF_17sp();
    static const TextStyle& ts_0C1C33_12sp();
    static const TextStyle& ts_0C1C33_17sp();
    static const TextStyle& ts_0C1C33_17sp_semibold();
    static const TextStyle& ts_8E9AB0_12sp();
    static const TextStyle& ts_8E9AB0_14sp();
    static const TextStyle& ts_8E9AB0_17sp();
};

// Gives `widget`'s text `color` whatever ground it stands on: a label inherits its parent's
// background role, and one in a list's viewport (Base) paints its text with Text, not WindowText.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace velmora_common
