// Where the main window opens: its origin (10, 10) and size 1400 x 900 in logical pixels (units
// of 96 DPI), scaled by the screen's DPI, each value cut towards zero.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

inline constexpr QPoint kWindowOrigin{10, 10};
inline constexpr QSize kWindowSize{1400, 900};

// The rectangle in device pixels for a screen of `dpi` dots per inch.
QRect scaleToDpi(QPoint origin, QSize size, double dpi);

// The window's first geometry on `screen`, in Qt's device-independent pixels.
QRect initialWindowGeometry(const QScreen* screen);
