#include "widgets/avatar_view.h"

#include "widgets/image_util.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QUrl>

namespace velmora_common {

AvatarView::AvatarView(QString url, QString text, std::optional<int> size, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_size(size.value_or(kDefaultSize))
{
    resize(m_size, m_size);
    const QUrl address(url);
    if (address.isValid() && (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        && !address.host().isEmpty()) {
        m_picture = ImageUtil::networkImage(address, m_size, m_size, ImageFit::Cover, {}, false);
        m_picture->setParent(this);
    }
}

void AvatarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_picture) {
        m_picture->setGeometry(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        m_picture->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, QColor(0x00, 0x89, 0xFF));
    painter.setPen(Qt::white);
    if (m_text.isEmpty()) {
        // A plain user sign: head and shoulders.
        const qreal side = qMin(width(), height());
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(width() / 2.0, height() * 0.38), side * 0.16, side * 0.16);
        painter.drawChord(QRectF(width() / 2.0 - side * 0.3, height() * 0.58, side * 0.6, side * 0.5), 0, 180 * 16);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace velmora_common
