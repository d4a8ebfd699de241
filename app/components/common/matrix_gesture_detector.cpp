/*
 * Turns left-button drags into a running translation. A press stores the starting point; each move
 * takes the difference from the last point, multiplies it into the transform and hands the result
 * to the callback, if one is set.
 */
#include "components/common/matrix_gesture_detector.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <limits>

// `options` is moved from first, so the transform reads `m_options`, which must stay declared
// before it.
MatrixGestureDetector::MatrixGestureDetector(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_transform(m_options.initialTransform)
    , m_translationUpdater(
          [](std::optional<QPointF> previous, QPointF next) { return next - previous.value_or(QPointF()); })
    , m_scaleUpdater([](std::optional<double> previous, double next) { return next / previous.value_or(1.0); })
    , m_rotationUpdater([](std::optional<double> previous, double next) { return next - previous.value_or(0.0); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void MatrixGestureDetector::mousePressEvent(QMouseEvent* event)
{
    // Without this the first move would be measured from the end of the previous drag.
    m_translationUpdater.setPrevious(event->position());
    m_rotationUpdater.setPrevious(std::numeric_limits<double>::quiet_NaN());
    m_scaleUpdater.setPrevious(1.0);
    event->accept();
}

void MatrixGestureDetector::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_translationStep.setToIdentity();
    m_scaleStep.setToIdentity();
    m_rotationStep.setToIdentity();
    const QPointF delta = m_translationUpdater.update(event->position());
    m_translationStep.translate(float(delta.x()), float(delta.y()));
    // The step stands on the left, so it counts in widget pixels even when the initial transform
    // scales: (10, 10) to (14, 13) shifts by (4, 3).
    m_transform = m_translationStep * m_transform;
    if (m_options.onTransformChanged)
        m_options.onTransformChanged(m_transform, m_translationStep, m_scaleStep, m_rotationStep);
}
