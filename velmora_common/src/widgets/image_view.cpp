/*
 * Loads a picture from the Qt resources once, in the constructor, and draws it from that pixmap at
 * whatever size the widget has. Scaling, tint and opacity are applied at paint time to a copy, so
 * the stored pixmap stays as loaded.
 */
#include "widgets/image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora_common {

// m_name is declared before m_pixmap, so resourcePath() reads the name after it has been moved
// into the member.
ImageView::ImageView(QString name, std::optional<qreal> width, std::optional<qreal> height, std::optional<QColor> color,
    qreal opacity, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_pixmap(resourcePath(m_name))
    , m_width(width)
    , m_height(height)
    , m_color(std::move(color))
    , m_opacity(opacity)
    , m_onTap(std::move(onTap))
{
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

QString ImageView::resourcePath(const QString& name)
{
    return QStringLiteral(":/velmora_common/") + name;
}

// A 48 x 24 picture with only a width of 24 given hints 24 x 12; one that failed to load counts as
// 24 x 24.
QSize ImageView::sizeHint() const
{
    const QSizeF natural = m_pixmap.isNull() ? QSizeF(24, 24) : QSizeF(m_pixmap.size());
    const qreal w = m_width.value_or(m_height ? *m_height * natural.width() / natural.height() : natural.width());
    const qreal h = m_height.value_or(m_width ? *m_width * natural.height() / natural.width() : natural.height());
    return QSizeF(w, h).toSize();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    if (m_pixmap.isNull()) {
        // The library's own failure look: a crossed frame.
        painter.setPen(QPen(Qt::lightGray, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawLine(rect().topLeft(), rect().bottomRight());
        return;
    }
    // Scaled in device pixels to stay sharp: a square picture in a 40 x 20 widget at ratio 2
    // becomes 40 x 40 pixels, which is 20 x 20 logical, and is drawn from x = 10.
    QPixmap shown = m_pixmap.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(devicePixelRatioF());
    if (m_color) {
        QPainter tint(&shown);
        // SourceIn keeps the picture's alpha and replaces its colours, so only the shape takes the
        // tint.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shown.rect(), *m_color);
    }
    const QSizeF logical = QSizeF(shown.size()) / devicePixelRatioF();
    painter.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), shown);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
    else
        QWidget::mouseReleaseEvent(event);
}

} // namespace velmora_common
