/*
 * Advances a step by timer and repaints a ring of dots that fade behind the leading one. The timer
 * runs only between show and hide events, so a hidden spinner causes no repaints.
 */
#include "widgets/live_loading_view.h"

#include <QPainter>

namespace {

constexpr int kLiveSpinnerDots = 12;

} // namespace

LiveLoadingView::LiveLoadingView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kLiveSpinnerDots;
        update();
    });
}

void LiveLoadingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void LiveLoadingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LiveLoadingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = kSize / 2.0 - 5;
    for (int i = 0; i < kLiveSpinnerDots; ++i) {
        // Adding the dot count keeps the remainder non-negative. At step 3, dot 3 has age 0 and
        // full opacity, dot 2 has age 1 and 11/12, and dot 4 has age 11 and 1/12.
        const int age = (m_step - i + kLiveSpinnerDots) % kLiveSpinnerDots;
        QColor colour(Qt::white);
        colour.setAlphaF(1.0 - age / qreal(kLiveSpinnerDots));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.save();
        painter.rotate(360.0 * i / kLiveSpinnerDots);
        painter.drawEllipse(QPointF(0, -radius), 3.5, 3.5);
        painter.restore();
    }
}
