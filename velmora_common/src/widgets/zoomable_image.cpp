/*
 * Draws one picture at a scale and a pan offset, and turns wheel and pinch input into changes of
 * that scale. Input goes through zoomBy(), which starts the settle timer; its timeout runs
 * springBack(), whose animation writes m_scale until it is back in range. Scale, pan and page size
 * meet in place(), which works out the picture's geometry anew each time.
 */
#include "widgets/zoomable_image.h"

#include "widgets/image_util.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace velmora_common {

namespace {

constexpr int kZoomSpringMs = 200;

} // namespace

ZoomableImage::ZoomableImage(const QUrl& url, QWidget* parent)
    : QWidget(parent)
{
    m_picture = ImageUtil::networkImage(url, std::nullopt, std::nullopt, ImageFit::Contain);
    m_picture->setParent(this);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_picture, &LoadingImage::stateChanged, this, &ZoomableImage::place);
    connect(m_settle.get(), &OneShotTimer::timeout, this, &ZoomableImage::springBack);
    m_spring.setDuration(kZoomSpringMs);
    m_spring.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        place();
    });
    place();
}

void ZoomableImage::zoomBy(qreal factor)
{
    // A spring still running would overwrite the new scale at its next step, so it is stopped and
    // the zoom goes on from the scale it had reached.
    m_spring.stop();
    m_scale = std::clamp(m_scale * factor, kMinOvershoot, kMaxOvershoot);
    if (m_scale <= 1)
        m_pan = {};
    place();
    m_settle->start(kSettle);
}

void ZoomableImage::panBy(const QPointF& delta)
{
    if (m_scale <= 1)
        return;
    m_pan += delta;
    place();
}

void ZoomableImage::reset()
{
    m_spring.stop();
    m_settle->stop();
    m_scale = 1;
    m_pan = {};
    place();
}

void ZoomableImage::springBack()
{
    // A scale of 6 springs to 5 and one of 0.7 to 0.8; 2 lies inside the bounds and stays.
    const qreal bound = std::clamp(m_scale, kMinScale, kMaxScale);
    if (qFuzzyCompare(bound, m_scale))
        return;
    m_spring.setStartValue(m_scale);
    m_spring.setEndValue(bound);
    m_spring.start();
}

void ZoomableImage::place()
{
    // Fitted inside the page (contain), a loading or failed picture at its own size, centred.
    const QSize natural = m_picture->sizeHint();
    // A 1600x900 picture in an 800x600 page is fitted to 800x450; at scale 2 its corner lies at
    // (-400, -150) before the pan. A picture smaller than the page is not enlarged.
    const QSizeF fitted = natural.width() > width() || natural.height() > height()
        ? QSizeF(natural.scaled(size(), Qt::KeepAspectRatio))
        : QSizeF(natural);
    const QSizeF shown = fitted * m_scale;
    const QPointF topLeft = QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2) + m_pan;
    m_picture->setGeometry(QRectF(topLeft, shown).toRect());
}

void ZoomableImage::resizeEvent(QResizeEvent*)
{
    place();
}

void ZoomableImage::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units, so a delta of 240 zooms by 1.2 squared, 1.44, and -120 divides
    // by 1.2.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (qFuzzyIsNull(steps))
        return;
    zoomBy(std::pow(1.2, steps));
    event->accept();
}

bool ZoomableImage::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomBy(1 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace velmora_common
