/*
 * Shows an asset picture in a box whose size is fixed at construction.
 */
#include "components/common/image_widget.h"

#include "components/common/icon_image.h"

#include <QPainter>

ImageWidget::ImageWidget(const QString& assetPath, qreal width, std::optional<qreal> height, QWidget* parent)
    : QWidget(parent)
    , m_image(assetResource(assetPath))
{
    // Without a given height, a 150 by 100 picture at width 75 becomes 50 high; one that failed to
    // load gets height 0.
    qreal shownHeight = height.value_or(0);
    if (!height && !m_image.isNull())
        shownHeight = width * m_image.height() / m_image.width();
    setFixedSize(qRound(width), qRound(shownHeight));
}

// Scaled to cover the box, the overflow cut evenly on both sides.
void ImageWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || width() == 0 || height() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF box = size();
    const QSizeF covered = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
    const qreal sx = m_image.width() / covered.width();
    const qreal sy = m_image.height() / covered.height();
    // The crop is converted back to image pixels. A 200 by 100 picture in a 50 by 50 box covers
    // 100 by 50, so the source is the 100 by 100 square starting at x 50.
    const QRectF source((covered.width() - box.width()) / 2 * sx, (covered.height() - box.height()) / 2 * sy,
        box.width() * sx, box.height() * sy);
    painter.drawPixmap(QRectF(QPointF(0, 0), box), m_image, source);
}
