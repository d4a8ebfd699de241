// Where a floating panel opens in a window of `window` size, for the note and expert hosts: the
// saved size shrunk to the window less 50 first, then the saved position (centred when none)
// clamped so the whole panel is inside: x in [0, W - w], y in [0, H - h]. Pure.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace panel_geometry {

inline constexpr double kWindowMargin = 50;

struct Placement {
    QPointF position;
    QSizeF size;
};

Placement fitToWindow(std::optional<QPointF> saved, QSizeF size, QSizeF window);

} // namespace panel_geometry
