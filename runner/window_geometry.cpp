#include "window_geometry.h"

#include <QScreen>
#include <cmath>

QRect scaleToDpi(QPoint origin, QSize size, double dpi)
{
    const double scale = dpi / 96.0;
    const auto cut = [scale](int value) { return int(std::trunc(value * scale)); };
    return {cut(origin.x()), cut(origin.y()), cut(size.width()), cut(size.height())};
}

// Qt places windows in device-independent pixels, which its device pixel ratio already scales;
// the screen's DPI is the logical DPI times that ratio.
QRect initialWindowGeometry(const QScreen* screen)
{
    if (!screen)
        return {kWindowOrigin, kWindowSize};
    const double ratio = screen->devicePixelRatio();
    const QRect device = scaleToDpi(kWindowOrigin, kWindowSize, screen->logicalDotsPerInch() * ratio);
    return {
        int(device.x() / ratio), int(device.y() / ratio), int(device.width() / ratio), int(device.height() / ratio)};
}
