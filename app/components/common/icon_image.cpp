/*
 * Draws an asset into a transparent pixmap, then floods its shape with one colour.
 */
#include "components/common/icon_image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

QString assetResource(const QString& assetPath)
{
    return assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
}

QPixmap tintedIcon(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio)
{
    const QString resource = assetResource(assetPath);
    // A size of 24 at ratio 1.5 makes 36 device pixels.
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        QSvgRenderer(resource).render(&painter);
    else
        painter.drawImage(pixmap.rect(), QImage(resource));
    // The asset's own colours are lost; only its alpha remains, so smooth edges stay smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Set last, because the drawing above counts in device pixels; set earlier, it would scale the
    // painter's coordinates.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon tintedQIcon(const QString& assetPath, const QColor& color, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QIcon(tintedIcon(assetPath, color, size, ratio));
}
