// Our icon assets (SVG line icons, PNG pictures) recoloured for the place they are shown in.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The asset at `assetPath` (e.g. "assets/icons/eye.svg", or a PNG) drawn at `size` logical
// pixels in `color`; a missing asset draws nothing.
QPixmap tintedIcon(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon tintedQIcon(const QString& assetPath, const QColor& color, int size);
// The resource path of an asset path ("assets/..." becomes ":/assets/...").
QString assetResource(const QString& assetPath);
