/*
 * Draws an arc that is either a set fraction of the circle or a quarter turn moved round by an
 * endless animation. m_value chooses the form; setValue() and the show and hide events start or
 * stop m_spin to match it.
 */
#include "widgets/progress_ring.h"

#include <QPainter>

namespace velmora_common {

ProgressRing::ProgressRing(qreal strokeWidth, QWidget* parent)
    : QWidget(parent)
    , m_strokeWidth(strokeWidth)
    , m_spin(this)
{
    m_spin.setStartValue(0);
    m_spin.setEndValue(360);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressRing::setValue(std::optional<qreal> value)
{
    m_value = value ? std::optional(qBound<qreal>(0, *value, 1)) : std::nullopt;
    if (m_value)
        m_spin.stop();
    else if (isVisible() && m_spin.state() != QAbstractAnimation::Running)
        m_spin.start();
    update();
}

// A ring hidden with its row (a loaded picture's, a finished card's) turns no more.
void ProgressRing::showEvent(QShowEvent*)
{
    if (!m_value)
        m_spin.start();
}

void ProgressRing::hideEvent(QHideEvent*)
{
    m_spin.stop();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), m_strokeWidth, Qt::SolidLine, Qt::RoundCap));
    // Half the pen width on each side keeps the stroke inside the widget.
    const qreal inset = m_strokeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_value) {
        // Qt takes arc angles in sixteenths of a degree from three o'clock, positive being
        // counter-clockwise. This starts at the top and runs clockwise: 0.25 spans -1440.
        painter.drawArc(box, 90 * 16, -int(*m_value * 360 * 16));
    } else {
        const int start = 90 - m_spin.currentValue().toInt();
        painter.drawArc(box, start * 16, -90 * 16);
    }
}

} // namespace velmora_common
