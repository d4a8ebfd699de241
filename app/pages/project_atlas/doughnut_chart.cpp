/*
 * Paints the slices as ring segments and turns mouse positions back into slice indexes. segments()
 * converts the values to angles and ring() fits the circle to the widget; both are worked out
 * afresh for painting and for hit testing, so what is drawn and what can be clicked agree after a
 * resize or new data. A press stores its slice in m_pressed, and the release emits clicked() only
 * if it lands on the same one.
 */
#include "pages/project_atlas/doughnut_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The ring's and the hole's diameters, of the widget's shorter side.
constexpr double kRingSize = 0.7;
constexpr double kHoleSize = 0.5;
constexpr double kArm = 12; // from the ring to the label's underline
constexpr double kLabelGap = 4;

// The point at `radius` from `centre` in the direction `degrees` clockwise from twelve o'clock.
QPointF onCircle(QPointF centre, double radius, double degrees)
{
    // Screen y grows downwards, hence the minus before the cosine: 0 degrees lies straight above
    // the centre and 90 degrees to its right.
    const double radians = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::sin(radians), -radius * std::cos(radians));
}

} // namespace

DoughnutChart::DoughnutChart(QWidget* parent)
    : QWidget(parent)
{
}

void DoughnutChart::setSlices(QList<Slice> slices)
{
    m_slices = std::move(slices);
    // A press begun on the old slices must not complete as a click on a new slice with the same
    // index.
    m_pressed = -1;
    update();
}

QList<DoughnutChart::Segment> DoughnutChart::segments() const
{
    double total = 0;
    for (const Slice& slice : m_slices)
        total += std::max(slice.value, 0.0);
    QList<Segment> segments;
    if (total <= 0)
        return segments;
    double start = 0;
    for (int i = 0; i < m_slices.size(); ++i) {
        // Skipped slices still count in i, so a segment keeps its index into m_slices. Values 1, 0
        // and 3 give slice 0 a span of 90 degrees and slice 2 one of 270.
        if (m_slices[i].value <= 0)
            continue;
        const double span = 360 * m_slices[i].value / total;
        segments.append({i, start, span});
        start += span;
    }
    return segments;
}

QRectF DoughnutChart::ring() const
{
    const double diameter = kRingSize * std::min(width(), height());
    QRectF ring(0, 0, diameter, diameter);
    ring.moveCenter(QRectF(rect()).center());
    return ring;
}

int DoughnutChart::sliceAt(QPointF point) const
{
    const QRectF outer = ring();
    const QPointF offset = point - outer.center();
    const double distance = std::hypot(offset.x(), offset.y());
    const double radius = outer.width() / 2;
    // With a shorter side of 100 the ring's radius is 35 and the hole's 35 × 0.5 / 0.7 = 25, so
    // distances from 25 to 35 count as hits.
    if (distance > radius || distance < radius * kHoleSize / kRingSize)
        return -1;
    // Passing x first and -y second measures clockwise from twelve o'clock, as the segments do. A
    // point straight left gives -90, which becomes 270.
    double degrees = qRadiansToDegrees(std::atan2(offset.x(), -offset.y()));
    if (degrees < 0)
        degrees += 360;
    // The end is exclusive, so an angle on a shared border belongs to the segment that starts
    // there.
    for (const Segment& segment : segments())
        if (degrees >= segment.start && degrees < segment.start + segment.span)
            return segment.slice;
    return -1;
}

void DoughnutChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = ring();
    const QPointF centre = outer.center();
    const double radius = outer.width() / 2;
    const double hole = outer.width() * kHoleSize / kRingSize;
    QRectF inner(0, 0, hole, hole);
    inner.moveCenter(centre);
    const QFontMetricsF metrics(font());

    for (const Segment& segment : segments()) {
        const Slice& slice = m_slices[segment.slice];
        // QPainter counts angles anticlockwise from three o'clock.
        const double from = 90 - segment.start;
        QPainterPath path;
        path.arcMoveTo(outer, from);
        // A negative sweep runs clockwise along the outer edge; the inner arc then runs back the
        // other way, and arcTo joins the two with a straight side.
        path.arcTo(outer, from, -segment.span);
        path.arcTo(inner, from - segment.span, segment.span);
        path.closeSubpath();
        painter.setPen(QPen(slice.border, 1));
        painter.setBrush(slice.fill);
        painter.drawPath(path);

        if (!slice.labelVisible)
            continue;
        const double middle = segment.start + segment.span / 2;
        const QPointF armStart = onCircle(centre, radius, middle);
        const QPointF armEnd = onCircle(centre, radius + kArm, middle);
        const double textWidth = metrics.horizontalAdvance(slice.label);
        // The underline runs away from the ring on either side, so the text does not cross it.
        const bool right = armEnd.x() >= centre.x();
        const QPointF lineEnd = armEnd + QPointF(right ? textWidth : -textWidth, 0);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawLine(armStart, armEnd);
        painter.drawLine(armEnd, lineEnd);
        const double left = std::min(armEnd.x(), lineEnd.x());
        painter.drawText(QPointF(left, armEnd.y() - kLabelGap - metrics.descent()), slice.label);
    }
}

void DoughnutChart::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? sliceAt(event->position()) : -1;
    QWidget::mousePressEvent(event);
}

void DoughnutChart::mouseReleaseEvent(QMouseEvent* event)
{
    // The stored press is cleared whichever button is released, so it serves for one release at
    // most.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && sliceAt(event->position()) == pressed)
        emit clicked(pressed);
    QWidget::mouseReleaseEvent(event);
}
