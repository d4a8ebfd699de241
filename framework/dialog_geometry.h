// Where a dialog, bottom sheet or filling layer lies in its window. The content states its size
// (a width, a height or a share of the window's height where its design gives one, else its own
// hint and minimum, height-for-width where it has it); the window less a margin caps it, and the
// real size is centred (sheets: along the bottom edge, the window's width, up to their share of the
// window's height but not below their minimum). Pure.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

namespace dialog_geometry {

// The room kept free around a centred dialog: half on each side.
inline constexpr int kWindowMargin = 48;

enum class Placement { Centre, Bottom, Fill };

// The size a dialog's content asks for.
struct ContentSize {
    QSize hint;
    QSize minimum;
    QSize maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    std::function<int(int)> heightForWidth; // empty when the height does not follow the width
    std::optional<int> width;
    std::optional<int> height;
    std::optional<double> heightRatio; // of the window's height
};

QRect place(const ContentSize& content, const QRect& window, Placement placement, double sheetMaxHeightRatio = 1.0);

} // namespace dialog_geometry
