/*
 * Draws three dots that turn solid one after another in an endless loop. The animation runs from 0
 * to 1, onTick turns that value into the index of the last solid dot, and paintEvent draws from
 * that index alone. Showing the widget starts the clock and hiding it stops it.
 */
#include "components/workflow_chat/typing_indicator.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kTypingDotSize = 6;
constexpr int kTypingDotGap = 2; // left and right of each dot
const QColor kTypingDotColor(0x99, 0xA0, 0xB4);
} // namespace

TypingIndicator::TypingIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("typingIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kCycleMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &TypingIndicator::onTick);
}

void TypingIndicator::onTick(const QVariant& value)
{
    // Halfway through the cycle 0.5 * 3 = 1.5 gives dot 1. The end value 1.0 would give 3, so it
    // is held at 2.
    const int dot = std::min(2, int(std::floor(value.toDouble() * 3)));
    // The animation ticks far more often than the picture changes; a repaint is asked for only
    // when the dot moves on.
    if (dot == m_dot)
        return;
    m_dot = dot;
    update();
}

QSize TypingIndicator::sizeHint() const
{
    // Three cells of 6 + 2 * 2 = 10 px make it 30 px wide and 10 px high; paintEvent uses the same
    // cells, so the dots start at 2, 12 and 22.
    return {3 * (kTypingDotSize + 2 * kTypingDotGap), kTypingDotSize + 4};
}

void TypingIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int top = (height() - kTypingDotSize) / 2;
    for (int i = 0; i < 3; ++i) {
        QColor color = kTypingDotColor;
        if (i > m_dot)
            color.setAlpha(0x4C);
        painter.setBrush(color);
        const int left = kTypingDotGap + i * (kTypingDotSize + 2 * kTypingDotGap);
        painter.drawEllipse(QRect(left, top, kTypingDotSize, kTypingDotSize));
    }
}

void TypingIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_animation.start();
}

void TypingIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation.stop();
}
