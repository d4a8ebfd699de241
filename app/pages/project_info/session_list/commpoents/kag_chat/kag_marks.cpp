/*
 * Turns the state text of a step or file into a mark and paints that mark as plain strokes and
 * shapes inside a given box. KagTurnClock supplies the angle of the running arc: while it runs,
 * each new value is stored and its widget asked to repaint, and the widget's paint event hands
 * turn() back to paint(). The other marks ignore the angle.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kag_marks {

Mark ofStepState(const QString& state)
{
    if (state == QLatin1String("RUNNING"))
        return Mark::Running;
    if (state == QLatin1String("FINISH"))
        return Mark::Done;
    if (state == QLatin1String("WAITING"))
        return Mark::Waiting;
    if (state == QLatin1String(kStepFailed))
        return Mark::Failed;
    return Mark::None;
}

// Matching is case sensitive: "RUNNING" is a step state and gives None here.
Mark ofFileState(const QString& state)
{
    if (state == QLatin1String("running"))
        return Mark::Running;
    if (state == QLatin1String("success"))
        return Mark::Done;
    if (state == QLatin1String("error"))
        return Mark::Failed;
    return Mark::None;
}

void paint(QPainter& painter, const QRectF& box, Mark mark, qreal turn)
{
    // Keeps the pen, brush and render hint set below from reaching the caller, which goes on
    // drawing with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = box.adjusted(2, 2, -2, -2);
    switch (mark) {
    case Mark::None:
        break;
    case Mark::Running:
        painter.setPen(QPen(QColor(0x25, 0x7C, 0xFF), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // turns the arc clockwise: turn 90 starts it at -1440. The span stays 4320, three quarters
        // of a circle.
        painter.drawArc(inner, int(-turn * 16), 270 * 16);
        break;
    case Mark::Done: {
        painter.setPen(QPen(QColor(0x12, 0xA1, 0x50), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(inner.left() + inner.width() * 0.1, inner.center().y());
        tick.lineTo(inner.left() + inner.width() * 0.4, inner.bottom() - inner.height() * 0.15);
        tick.lineTo(inner.right() - inner.width() * 0.05, inner.top() + inner.height() * 0.15);
        // drawPath also fills with the brush the caller left set, so the painter must come without
        // one.
        painter.drawPath(tick);
        break;
    }
    case Mark::Waiting:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0xC4, 0xCC));
        painter.drawEllipse(box.center(), box.width() / 2 - 1, box.height() / 2 - 1);
        break;
    case Mark::Failed:
        painter.setPen(QPen(QColor(0xFF, 0xBB, 0x33), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    }
    painter.restore();
}

} // namespace kag_marks

KagTurnClock::KagTurnClock(QWidget* widget)
    : QObject(widget)
    , m_animation(this)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(360.0);
    m_animation.setDuration(1000);
    // -1 repeats the turn until setRunning(false) stops it.
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, widget, [this, widget](const QVariant& value) {
        m_turn = value.toReal();
        widget->update();
    });
}

// Repeating the current state leaves the turn undisturbed; a start after a stop begins at 0
// degrees again.
void KagTurnClock::setRunning(bool running)
{
    if (running && m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
    else if (!running)
        m_animation.stop();
}
