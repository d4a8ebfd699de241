/*
 * Computes a panel's opening place, size first because both the centring and the clamping of the
 * position depend on the shrunk size.
 */
#include "components/drag_dialog/panel_geometry.h"

#include <algorithm>

namespace panel_geometry {

Placement fitToWindow(std::optional<QPointF> saved, QSizeF size, QSizeF window)
{
    // A 900-wide panel in an 800-wide window becomes 750; centred, its x is 25, while a saved x of
    // 200 is clamped to 50.
    size.setWidth(std::min(size.width(), window.width() - kWindowMargin));
    size.setHeight(std::min(size.height(), window.height() - kWindowMargin));
    QPointF position
        = saved.value_or(QPointF((window.width() - size.width()) / 2, (window.height() - size.height()) / 2));
    position.setX(std::clamp(position.x(), 0.0, std::max(0.0, window.width() - size.width())));
    position.setY(std::clamp(position.y(), 0.0, std::max(0.0, window.height() - size.height())));
    return {position, size};
}

} // namespace panel_geometry
